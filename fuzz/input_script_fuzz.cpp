// An input script from the fuzzer: parsed, then its first frames applied to the real title scene.
// A bad line must be a ScriptError; events naming nothing are log lines.
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "platform/session/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    session::InputScript script;
    try {
        script = session::InputScript::parse(in, "fuzz.txt");
    } catch (const session::ScriptError&) {
        return 0;
    }
    static const auto content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    engine::Registry::instance().reset_statics();
    try {
        engine::World world(content);
        world.input().set_screen(content->project().reference_screen);
        world.load_scene_now("Home");
        for (std::int64_t n = 1; n <= 8; ++n) {
            script.apply(n, world);
            world.frame(1.0f / 60);
        }
    } catch (const std::exception&) {
        // game code that threw on a scripted call: the runner reports it, it is no crash
    }
    return 0;
}
