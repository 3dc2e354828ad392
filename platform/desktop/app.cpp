#include "platform/desktop/app.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include <GLFW/glfw3.h>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"
#include "platform/desktop/ads_overlay.h"
#include "platform/desktop/audio_out.h"
#include "platform/desktop/content_dir.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/options.h"
#include "platform/desktop/presenter.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/window.h"
#include "platform/headless/input_script.h"
#include "platform/ui/pointer.h"

extern char** environ;

namespace desktop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "zedfront";

std::string one_line(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// The script's pointer lines go through the on-screen UI like the mouse; the rest goes to the
// runner's script as it stands.
struct Script {
    headless::InputScript rest;
    std::vector<headless::ScriptEvent> pointer;  // by frame

    static Script load(const std::string& file) {
        Script s;
        const headless::InputScript full = headless::InputScript::parse_file(file);
        for (auto& e : full.events())
            if (e.verb == headless::ScriptEvent::Verb::PointerDown ||
                e.verb == headless::ScriptEvent::Verb::PointerUp)
                s.pointer.push_back(e);
        std::ifstream in(file);
        std::stringstream filtered;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string frame, verb;
            words >> frame >> verb;
            filtered << (verb == "pointer" ? "# " : "") << line << "\n";
        }
        s.rest = headless::InputScript::parse(filtered, file);
        return s;
    }
};

void open_in_browser(const std::string& url) {
    // Through a shell that puts the browser in the background and returns at once, so the wait
    // below is short and leaves no zombie behind.
    pid_t pid = 0;
    const char* argv[] = {"sh", "-c",        "xdg-open \"$1\" >/dev/null 2>&1 &",
                          "sh", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
        waitpid(pid, nullptr, 0);
}

}  // namespace

int run_desktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const DesktopHooks& hooks) {
    auto fail = [&](int status, const std::string& what) {
        err << kProgram << ": " << one_line(what) << "\n";
        return status;
    };
    DesktopOptions o;
    try {
        o = parse_desktop_options(args);
    } catch (const UsageError& e) {
        return fail(2, e.what());
    }
    if (o.help) {
        out << desktop_usage();
        return 0;
    }
    const bool scripted = o.frames > 0;  // a fixed run: fixed frame time, no mouse or keys

    std::optional<Script> script;
    if (!o.input.empty()) {
        try {
            script = Script::load(o.input);
        } catch (const headless::ScriptError& e) {
            return fail(2, e.what());
        }
    }

    std::string content_dir = o.content;
    if (content_dir.empty())
        content_dir = default_content_dir(executable_dir(),
                                          {ZF_CONTENT_FROM_BIN, ZF_BUILD_DIR, ZF_BUILD_CONTENT});
    engine::Registry::instance().reset_statics();
    std::shared_ptr<engine::Content> content;
    try {
        content = std::make_shared<engine::Content>(content_dir);
    } catch (const engine::ContentError& e) {
        return fail(2, e.what());
    }
    std::string scene = o.scene;
    if (scene.empty()) {
        if (content->project().scenes.empty())
            return fail(2, "no scene to start in: the build list of " + content_dir +
                               "/project.json is empty");
        scene = content->project().scenes.front();
    }
    if (!content->scene_exists(scene))
        return fail(2, "unknown scene \"" + scene + "\": there is no " +
                           (fs::path(content_dir) / "scenes" / (scene + ".json")).string());

    engine::World world(content);
    const fs::path data = o.data.empty() ? engine::default_data_dir() : fs::path(o.data);
    std::error_code ec;
    fs::create_directories(data, ec);
    if (!fs::is_directory(data, ec))
        return fail(2, "--data " + data.string() + " is not a folder the store can live in");
    world.set_store(std::make_unique<engine::Store>(data));
    try {
        world.load_scene_now(scene);
    } catch (const engine::ContentError& e) {
        return fail(2, e.what());
    } catch (const std::exception& e) {
        return fail(1, "loading scene \"" + scene + "\": " + e.what());
    }

    Window window;
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.vsync = !scripted;
    std::string error;
    if (!window.open(wo, error)) return fail(2, error);

    Presenter presenter;
    std::string font_warning;
    if (!presenter.init(o.font, content_dir, error, font_warning))
        return fail(1, "OpenGL: " + error);
    if (!font_warning.empty()) world.log().warn(font_warning + "; texts are not drawn");

    AudioOut audio;
    if (!o.mute && !audio.open(error)) world.log().warn(error);

    Controls controls;
    ui::Pointer pointer;
    AdsOverlay overlay;
    std::deque<PointerEvent> pending;
    std::size_t next_script_pointer = 0;
    std::optional<std::string> opened = world.opened_url();
    bool escape_was_held = false;

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int status = 0;
    for (std::int64_t n = 1;; ++n) {
        window.poll();
        if (window.close_requested()) break;
        const glm::ivec2 fb = window.framebuffer();
        world.input().set_screen(engine::vec2(fb));
        if (auto p = window.take_pause_change()) world.application_pause(*p);
        if (!scripted && window.minimised()) {
            // In the background the game does not run, as on a phone.
            window.wait(0.1);
            last = clock::now();
            --n;
            continue;
        }

        float dt = 1.0f / 60.0f;
        if (!scripted) {
            const auto now = clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }

        presenter.layout(world, fb);
        const ui::Layout& layout = presenter.ui();
        const bool ad_before = overlay.showing();

        // Pointer: the mouse in play, the script's pointer lines in a fixed run.
        if (scripted) {
            while (next_script_pointer < (script ? script->pointer.size() : 0) &&
                   script->pointer[next_script_pointer].frame <= n) {
                const auto& e = script->pointer[next_script_pointer++];
                const bool down = e.verb == headless::ScriptEvent::Verb::PointerDown;
                pending.push_back(
                    {down, down ? engine::vec2(e.v.x, e.v.y) : world.input().pointer_position()});
            }
        } else {
            for (auto& e : window.take_pointer_events()) pending.push_back(e);
            if (!overlay.showing()) pointer.move(world, layout, window.cursor());
        }
        while (!pending.empty()) {
            const PointerEvent e = pending.front();
            if (overlay.showing()) {
                if (e.down)
                    overlay.press(e.pos, engine::vec2(fb), layout.scale());
                else
                    overlay.release(world.simulated_ads(), e.pos, engine::vec2(fb), layout.scale());
            } else if (e.down) {
                pointer.press(world, layout, e.pos);
            } else {
                // A finger pressed and lifted within one frame would lose its lift: keep the lift
                // for the next frame.
                if (world.input().pointer_pressed()) break;
                pointer.release(world, layout, e.pos);
            }
            pending.pop_front();
        }

        DeviceState devices = scripted ? DeviceState{} : window.devices();
        const bool escape = devices.key_held && devices.key_held(GLFW_KEY_ESCAPE);
        if (overlay.showing()) {
            // The back key closes an ad early and goes no further.
            if (escape && !escape_was_held) {
                overlay.close(world.simulated_ads());
                controls.swallow_until_released(GLFW_KEY_ESCAPE);
            }
        } else {
            const bool car = hooks.car_level && hooks.car_level();
            controls.feed(devices, pointer.screen(), car, world.input());
        }
        escape_was_held = escape;
        if (script) script->rest.apply(n, world);

        overlay.update(world.simulated_ads(), dt);
        if (overlay.showing() && !ad_before) {
            // The ad covers the game: let go of what the player held.
            pointer.cancel(world);
            controls.release_all(world.input());
        }
        try {
            if (!overlay.showing()) world.frame(dt);
        } catch (const std::exception& e) {
            status = fail(1, "frame " + std::to_string(n) + ": " + e.what());
            break;
        }
        if (!o.mute) audio.update(world);
        if (!scripted && world.opened_url() != opened) {
            opened = world.opened_url();
            if (opened) open_in_browser(*opened);
        }

        presenter.layout(world, fb);
        presenter.draw(world, fb, pointer, &overlay);
        if (!o.screenshot.empty() && (n == o.frames || world.quit_requested())) {
            if (!write_screenshot(o.screenshot, fb, error)) status = fail(1, error);
        }
        window.swap();
        if (world.quit_requested() || (o.frames > 0 && n >= o.frames)) break;
    }
    if (!world.store().save()) {
        if (status == 0) status = fail(1, "the store in " + data.string() + " could not be saved");
    }
    return status;
}

}  // namespace desktop
