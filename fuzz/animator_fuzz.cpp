// An animator controller from the fuzzer on an object with two children, driven for a few frames
// with every parameter it declares stepped through small and extreme values.
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>

#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "fuzz_support.h"

namespace {

// The scene names animators/f, but that file is not made here: each run must write
// animators/f.json before building its Content.
fuzz::fs::path content_dir() {
    const fuzz::fs::path dir = fuzz::scratch("animator");
    fuzz::fs::create_directories(dir / "scenes");
    fuzz::fs::create_directories(dir / "animators");
    fuzz::write(dir / "project.json", R"({"scenes": ["a"]})");
    fuzz::write(dir / "scenes" / "a.json", R"({"objects": [{"name": "o", "animator": "animators/f",
        "children": [{"name": "panel"}, {"name": "arm", "children": [{"name": "hand"}]}]}]})");
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once per process: scratch() remembers only its latest folder for removal at exit, so
    // one per input would leave the earlier ones behind.
    static const fuzz::fs::path dir = content_dir();
    fuzz::write(dir / "animators" / "f.json", data, size);
    engine::Registry::instance().reset_statics();
    static const float values[] = {
        0, 1, -1, 2, 0.5f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(), NAN};
    try {
        auto content = std::make_shared<engine::Content>(dir);
        engine::World world(content);
        world.load_scene_now("a");
        engine::GameObject* o = world.find("o");
        engine::Animator* a = o ? o->animator() : nullptr;
        for (int frame = 0; frame < 12; ++frame) {
            if (a && a->controller) {
                // Starting at the frame number moves each parameter on one value per frame, so
                // twelve frames cover all nine; the third parameter in frame 7 gets values[9 % 9],
                // which is 0.
                int k = frame;
                for (const auto& [name, type] : a->controller->parameters) {
                    const float v = values[k++ % (sizeof values / sizeof *values)];
                    // Converting NaN, infinity or 1e30 to int is undefined behaviour, so those
                    // become 0.
                    if (type == engine::ParamType::Int)
                        a->set_int(name, std::isfinite(v) && std::fabs(v) < 1e9f ? int(v) : 0);
                    else
                        a->set_float(name, v);
                }
            }
            // Frames 0, 3, 6 and 9 take the long step, about 1.13 seconds in total.
            world.frame(frame % 3 == 0 ? 0.25f : 1.0f / 60);
        }
    } catch (const std::exception&) {
    }
    // Input that ends in a std::exception also returns normally; any other exception type escapes.
    return 0;
}
