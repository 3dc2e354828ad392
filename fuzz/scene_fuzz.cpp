// A scene file from the fuzzer, loaded beside the real content and played for a few frames.
// Bad content must be a ContentError; game code may throw (the runner reports that), but
// nothing may crash.
#include <cstdint>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "fuzz_support.h"

namespace {

// The real content's project, templates, controllers and scenes, with the fuzzed scene "f" in
// the build list.
fuzz::fs::path content_dir() {
    const fuzz::fs::path real = ZF_SOURCE_DIR "/content";
    const fuzz::fs::path dir = fuzz::scratch("scene");
    for (const char* sub : {"resources", "animators"})
        fuzz::fs::create_directory_symlink(real / sub, dir / sub);
    fuzz::fs::create_directory(dir / "scenes");
    for (const auto& e : fuzz::fs::directory_iterator(real / "scenes"))
        fuzz::fs::create_symlink(e.path(), dir / "scenes" / e.path().filename());
    std::ifstream in(real / "project.json");
    nlohmann::json project = nlohmann::json::parse(in);
    project["scenes"].push_back("f");
    fuzz::write(dir / "project.json", project.dump());
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path dir = content_dir();
    fuzz::write(dir / "scenes" / "f.json", data, size);
    engine::Registry::instance().reset_statics();
    try {
        auto content = std::make_shared<engine::Content>(dir);
        engine::World world(content);
        world.input().set_screen(content->project().reference_screen);
        world.load_scene_now("f");
        for (int i = 0; i < 5; ++i) world.frame(1.0f / 60);
    } catch (const std::exception&) {
        // a content error or game code that threw: reported, not a crash
    }
    return 0;
}
