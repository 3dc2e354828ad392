// Under LeakSanitizer: Mesa's GL driver (the software rasteriser, its LLVM back end, the GLX
// loader) keeps allocations for the life of the process, held from its own static data. GLFW and
// the GL loader unload those libraries before the leak check runs at exit, which leaves the
// allocations unreferenced: reported as leaks from "<unknown module>", which no suppression can
// name. Loaded once here with RTLD_NODELETE, the libraries stay mapped and their allocations
// reachable; the suppressions below leave out whatever the driver still drops, by a frame inside
// it. A leak anywhere else is still reported.
#include <dlfcn.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZF_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZF_ASAN 1
#endif

#ifdef ZF_ASAN
namespace {

const bool pinned = [] {
    for (const char* lib : {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libEGL_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        ::dlopen(lib, RTLD_NOW | RTLD_NODELETE);  // a missing one is simply not pinned
    return true;
}();

}  // namespace

extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libGL.so\n"
           "leak:libGLX.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:_dri.so\n"
           "leak:libLLVM\n"
           "leak:libdrm\n";
}
#endif
