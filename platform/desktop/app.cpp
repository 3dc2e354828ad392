#include "platform/desktop/app.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include <GLFW/glfw3.h>

#include "engine/base/text.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "engine/store/store.h"
#include "platform/audio/audio_out.h"
#include "platform/controls/controls.h"
#include "platform/desktop/content_dir.h"
#ifdef ZF_HAVE_DEVTOOLS
#include "platform/devtools/overlay.h"
#endif
#include "platform/desktop/options.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/window.h"
#include "platform/render/ads_overlay.h"
#include "platform/render/font.h"
#include "platform/render/presenter.h"
#include "platform/session/frames.h"
#include "platform/session/input_script.h"
#include "platform/session/profile_run.h"
#include "platform/session/recorder.h"
#include "platform/session/startup.h"
#include "platform/session/trace_file.h"
#include "platform/session/watch.h"
#include "platform/ui/pointer.h"

extern char** environ;

namespace desktop {

using engine::one_line;

namespace fs = std::filesystem;
using engine::vec2;
using session::ScriptEvent;
using Verb = session::ScriptEvent::Verb;
using controls::Controls;
using controls::DeviceState;
using render::AdsOverlay;

namespace {

constexpr const char* kProgram = "zedfront";

void open_in_browser(const std::string& url) {
    // Through a shell that puts the browser in the background and returns at once, so the wait
    // below is short and leaves no zombie behind.
    pid_t pid = 0;
    const char* argv[] = {"sh", "-c",        "xdg-open \"$1\" >/dev/null 2>&1 &",
                          "sh", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
        waitpid(pid, nullptr, 0);
}

std::string content_folder(const DesktopOptions& o) {
    if (!o.content.empty()) return o.content;
    return default_content_dir(executable_dir(),
                               {ZF_CONTENT_FROM_BIN, ZF_BUILD_DIR, ZF_BUILD_CONTENT});
}

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A press, drag or lift of the primary pointer, from the mouse or a script.
struct PointerStep {
    enum class Kind { Down, Move, Up, Cancel } kind;
    vec2 pos;
    bool here = false;  // wherever the pointer is by then (a script's lift)
};

// Everything the window's game keeps between frames, and what its frames do.
struct DesktopRun : session::FrameHost {
    DesktopOptions o;
    const DesktopHooks& hooks;
    std::ostream& err;
    bool scripted = false;     // a fixed run: the script's frames, no mouse or keys
    bool paced = false;        // a scripted run shown at its frames' own lengths
    std::int64_t frames = -1;  // window frames to run (-1: until the window closes)
    std::string content_dir;
    session::InputScript script;
    session::Started started;
    std::vector<session::Watch> watches;
    std::unique_ptr<session::TraceFile> trace;
    session::Recorder recorder;
    std::unique_ptr<session::ProfileRun> profile;  // --profile
    session::StartOptions start_options;           // for the live reload's restarts
#ifdef ZF_HAVE_DEVTOOLS
    std::unique_ptr<devtools::DevOverlay> dev;  // --dev
#endif
    bool dev_takes_mouse() const {
#ifdef ZF_HAVE_DEVTOOLS
        return dev && dev->takes_mouse();
#else
        return false;
#endif
    }

    Window window;
    render::Presenter presenter;
    audio::AudioOut audio;
    std::unique_ptr<Controls> controls;
    ui::Pointer pointer;
    AdsOverlay overlay;
    std::deque<PointerStep> pending;
    // Where the other hands' finger is down.
    std::optional<vec2> hands_finger;
    ui::DeviceControls script_named;  // sticks and buttons the input script holds
    std::optional<std::string> opened;
    bool escape_was_held = false;
    glm::ivec2 fb{0};
    session::FrameClock clock;                         // play: the window's frame time
    std::chrono::steady_clock::time_point paced_last;  // a replay shown at its own pace
    std::int64_t world_frames = 1;  // recorded and traced; they wait while an ad shows
    int status = 0;

    // What the recording last said the world holds.
    session::RecordedControls rec;

    DesktopRun(const DesktopHooks& h, std::ostream& e) : hooks(h), err(e) {}
    engine::World& world() {
        return *started.world;
    }
    int fail(int status, const std::string& what) {
        err << kProgram << ": " << one_line(what) << "\n";
        return status;
    }

    int prepare();
    int open_window();
    int run();
    Poll poll() override;
    float frame_time(std::int64_t n) override;
    void wait(std::int64_t n, float dt) override;
    Step step(std::int64_t n, float dt) override;
    void draw(std::int64_t n, bool last) override;
    bool present() override;
    void take_pointer(std::int64_t n, const ui::Layout& layout, vec2 fb);
    void take_hands(const ui::Layout& layout, vec2 fb);
    void route_pointer(const ui::Layout& layout, vec2 fb);
    void feed_controls();
    void apply_script(std::int64_t n);
    void update_overlay(float dt);
    void record(ScriptEvent e) {
        recorder.add(std::move(e));
    }
    void record_pointer(Verb verb, vec2 pos = vec2(0));
    void record_controls();
    void record_overlay();
};

ScriptEvent event(Verb verb) {
    ScriptEvent e;
    e.verb = verb;
    return e;
}

// The script's own lines go to the window: pointer lines through the screen UI as the mouse's
// presses do (taken separately, before the controls), the window keeps its own size.
class WindowTarget : public session::ScriptTarget {
public:
    explicit WindowTarget(ui::DeviceControls& named) : named_(named) {}
    // The script's sticks and buttons join the controls', as the runner's do.
    void axis(engine::World&, const std::string& name, float value) override {
        named_.axes[name] = value;
    }
    void button(engine::World&, const std::string& name, bool held) override {
        named_.buttons[name] = held;
    }
    void pointer_down(engine::World&, vec2) override {}
    void pointer_move(engine::World&, vec2) override {}
    void pointer_up(engine::World&) override {}
    void pointer_cancel(engine::World&) override {}
    void screen(engine::World&, vec2) override {}

private:
    ui::DeviceControls& named_;
};

int DesktopRun::prepare() {
    scripted = o.frames > 0 || !o.input.empty();
    if (!o.input.empty()) {
        try {
            script = session::InputScript::parse_file(o.input);
        } catch (const session::ScriptError& e) {
            return fail(2, e.what());
        }
    }
    frames = o.frames > 0 ? o.frames : !o.input.empty() ? script.last_frame() : -1;
    paced = !o.input.empty() && o.screenshot.empty() && o.trace.empty() && o.record.empty();

    // A recording being replayed says where it started.
    const session::ScriptStart& from = script.start();
    session::StartOptions start;
    content_dir = content_folder(o);
    start.content = content_dir;
    start.scene = !o.scene.empty() ? o.scene : from.scene.value_or("");
    start.data = o.data.empty() ? engine::default_data_dir() : fs::path(o.data);
    start.seed = o.seed ? o.seed : from.seed;
    start.store = from.store;
    start_options = start;
    try {
        started = session::start_world(start);
    } catch (const session::StartError& e) {
        return fail(e.status, e.what());
    }
    for (auto& text : o.watches) {
        try {
            watches.push_back(session::Watch::make(text, world()));
        } catch (const session::WatchError& e) {
            return fail(2, e.what());
        }
    }
    if (!o.trace.empty()) {
        trace = std::make_unique<session::TraceFile>(err, o.trace);
        if (!trace->open()) return fail(2, "cannot write the trace: " + trace->error());
    }
    if (!o.record.empty()) {
        session::ScriptStart s;
        s.seed = start.seed.value_or(1);
        s.scene = started.scene;
        for (auto& [key, value] : world().store().values()) s.store.emplace_back(key, value);
        std::string error;
        if (!recorder.open(o.record, s, error)) return fail(2, error);
    }
    controls = std::make_unique<Controls>(hooks.controls);
    opened = world().opened_url();
    if (!o.profile.empty())
        profile = std::make_unique<session::ProfileRun>(o.profile, o.profile_frames);
    return 0;
}

int DesktopRun::open_window() {
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.vsync = !scripted || paced;
    std::string error;
    // A font asked for by name must be there and be a font: checked before a window opens, not
    // found as an absence of text.
    if (!o.font.empty()) {
        errno = 0;
        if (!std::ifstream(o.font, std::ios::binary))
            return fail(
                2, "--font " + o.font + ": " + (errno ? std::strerror(errno) : "cannot be read"));
    }
    if (const char* env = std::getenv("ZEDFRONT_FONT"); !o.font.empty() || (env && *env)) {
        const std::string named = render::font_file(o.font).string();
        if (const std::string why = render::font_problem(named); !why.empty())
            return fail(2, (o.font.empty() ? "ZEDFRONT_FONT " : "--font ") + named + ": " + why);
    }
    if (!window.open(wo, error)) return fail(2, error);
    std::string font_warning;
    if (!presenter.init(o.font, content_dir, error, font_warning))
        return fail(1, "OpenGL: " + error);
    if (!font_warning.empty() && !o.font.empty())
        return fail(2, "--font " + o.font + ": " + font_warning);
    if (!font_warning.empty()) world().log().warn(font_warning + "; texts are not drawn");
    if (!o.mute && !audio.open(error)) world().log().warn(error);
#ifdef ZF_HAVE_DEVTOOLS
    if (o.dev) dev = std::make_unique<devtools::DevOverlay>(window.handle(), start_options, true);
#endif
    return 0;
}

void DesktopRun::record_pointer(Verb verb, vec2 pos) {
    if (recorder.is_open()) rec.pointer_event(recorder, verb, pos);
}

// The mouse in play, the script's pointer lines in a fixed run, into the queue.
void DesktopRun::take_pointer(std::int64_t n, const ui::Layout& layout, vec2 fb) {
    if (scripted) {
        for (const ScriptEvent& e : script.events_at(n)) {
            using K = PointerStep::Kind;
            if (e.verb == Verb::PointerDown) pending.push_back({K::Down, vec2(e.v)});
            if (e.verb == Verb::PointerMove) pending.push_back({K::Move, vec2(e.v)});
            if (e.verb == Verb::PointerUp) pending.push_back({K::Up, vec2(0), true});
            if (e.verb == Verb::PointerCancel) pending.push_back({K::Cancel, vec2(0), true});
        }
    } else {
        auto events = window.take_pointer_events();
        if (dev_takes_mouse()) events.clear();  // the developer's overlay has the mouse
        for (auto& e : events)
            pending.push_back({e.down ? PointerStep::Kind::Down : PointerStep::Kind::Up, e.pos});
        if (!overlay.showing() && !hooks.hands && !dev_takes_mouse()) {
            const vec2 at = window.cursor();
            pointer.move(world(), layout, at);
            record_pointer(Verb::PointerMove, at);
        }
    }
    route_pointer(layout, fb);
}

// The other hands' finger, into the same queue as the mouse's.
void DesktopRun::take_hands(const ui::Layout& layout, vec2 fb) {
    using K = PointerStep::Kind;
    const std::optional<vec2> f = hooks.hands(world(), layout, fb);
    if (f && !hands_finger)
        pending.push_back({K::Down, *f});
    else if (f && *f != *hands_finger)
        pending.push_back({K::Move, *f});
    else if (!f && hands_finger)
        pending.push_back({K::Up, *hands_finger});
    hands_finger = f;
}

void DesktopRun::route_pointer(const ui::Layout& layout, vec2 fb) {
    using K = PointerStep::Kind;
    while (!pending.empty()) {
        PointerStep e = pending.front();
        if (e.here) e.pos = world().input().pointer_position();
        if (overlay.showing()) {
            if (e.kind == K::Down)
                overlay.press(e.pos, fb, layout.scale());
            else if (e.kind == K::Up)
                overlay.release(world().simulated_ads(), e.pos, fb, layout.scale());
        } else if (e.kind == K::Down) {
            pointer.press(world(), layout, e.pos);
            record_pointer(Verb::PointerDown, e.pos);
        } else if (e.kind == K::Move) {
            pointer.move(world(), layout, e.pos);
            record_pointer(Verb::PointerMove, e.pos);
        } else if (e.kind == K::Cancel) {
            pointer.cancel(world());
            record_pointer(Verb::PointerCancel);
        } else {
            // A finger pressed and lifted within one frame would lose its lift: keep the lift
            // for the next frame.
            if (world().input().pointer_pressed()) break;
            pointer.release(world(), layout, e.pos);
            record_pointer(Verb::PointerUp, e.pos);
        }
        pending.pop_front();
    }
}

void DesktopRun::feed_controls() {
    DeviceState devices = scripted ? DeviceState{} : window.devices();
    const bool escape = devices.key_held && devices.key_held(GLFW_KEY_ESCAPE);
    if (overlay.showing()) {
        // The back key closes an ad early and goes no further.
        if (escape && !escape_was_held) {
            overlay.close(world().simulated_ads());
            controls->swallow_until_released(GLFW_KEY_ESCAPE);
        }
    } else {
        const bool car = hooks.car_level && hooks.car_level();
        controls->feed(devices, pointer.screen(), car, world().input(), &script_named);
    }
    escape_was_held = escape;
}

void DesktopRun::apply_script(std::int64_t n) {
    if (!scripted) return;
    WindowTarget target(script_named);
    script.apply(n, world(), target);
    for (const ScriptEvent& e : script.events_at(n)) {
        switch (e.verb) {
            // Recorded as the window takes them (pointer), as the input holds them (sticks,
            // buttons, keys, tilt) or as the window is (screen); the length closes the frame.
            case Verb::Axis:
            case Verb::Button:
            case Verb::PointerDown:
            case Verb::PointerMove:
            case Verb::PointerUp:
            case Verb::PointerCancel:
            case Verb::Key:
            case Verb::Tilt:
            case Verb::Screen:
            case Verb::Dt:
                break;
            default:
                record(e);
        }
    }
}

void DesktopRun::record_overlay() {
    for (AdsOverlay::Step s : overlay.take_steps()) {
        ScriptEvent e;
        switch (s) {
            case AdsOverlay::Step::VideoReady:
            case AdsOverlay::Step::InterstitialReady:
                e = event(Verb::AdReady);
                e.name = s == AdsOverlay::Step::VideoReady ? "video" : "interstitial";
                e.on = true;
                break;
            case AdsOverlay::Step::VideoCompleted:
            case AdsOverlay::Step::VideoClosed:
                e = event(Verb::AdRewarded);
                e.on = s == AdsOverlay::Step::VideoCompleted;
                break;
            case AdsOverlay::Step::InterstitialClosed:
                e = event(Verb::AdInterstitialClosed);
                break;
        }
        record(e);
    }
}

void DesktopRun::update_overlay(float dt) {
    const bool ad_before = overlay.showing();
    overlay.update(world().simulated_ads(), dt);
    if (overlay.showing() && !ad_before) {
        // The ad covers the game: let go of what the player held.
        if (pointer.held()) record_pointer(Verb::PointerCancel);
        pointer.cancel(world());
        controls->release_all(world().input());
    }
}

// The sticks, buttons, keys and tilt the controls wrote, as the world will see them.
void DesktopRun::record_controls() {
    if (!recorder.is_open()) return;
    rec.record(recorder, controls->named().axes(), controls->named().buttons(), world().input());
}

DesktopRun::Poll DesktopRun::poll() {
    window.poll();
    if (window.close_requested()) return Poll::Stop;
    fb = window.framebuffer();
    world().input().set_screen(vec2(fb));
    if (recorder.is_open() && vec2(fb) != rec.screen) {
        ScriptEvent e = event(Verb::Screen);
        e.v = {vec2(fb), 0};
        record(e);
        rec.screen = vec2(fb);
    }
    if (auto p = window.take_pause_change()) {
        world().application_pause(*p);
        record(event(*p ? Verb::AppPause : Verb::AppResume));
    }
    if (!scripted && window.minimised()) {
        // In the background the game does not run, as on a phone.
        window.wait(0.1);
        clock.restart(seconds_now());
        return Poll::Skip;
    }
    return Poll::Run;
}

float DesktopRun::frame_time(std::int64_t n) {
    if (!scripted) return clock.tick(seconds_now());
    return script.frame_length(n).value_or(1.0f / 60.0f);
}

void DesktopRun::wait(std::int64_t, float dt) {
    if (!scripted) return;
    // Shown at the frames' own lengths, so a person can watch a replay.
    if (paced) std::this_thread::sleep_until(paced_last + std::chrono::duration<float>(dt));
    paced_last = std::chrono::steady_clock::now();
}

// A script's frames are the window's; the world's frames (recorded and traced) wait while an ad
// covers the game.
DesktopRun::Step DesktopRun::step(std::int64_t n, float dt) {
#ifdef ZF_HAVE_DEVTOOLS
    if (dev) {
        if (auto next = dev->before_frame(world())) {
            // Saved content: the scene from its start, in a world that reads it afresh.
            pointer.cancel(world());
            pending.clear();
            started.world = std::move(next);
            world().input().set_screen(vec2(fb));
        }
    }
#endif
    presenter.layout(world(), fb);
    if (hooks.hands && !overlay.showing()) take_hands(presenter.ui(), vec2(fb));
    take_pointer(n, presenter.ui(), vec2(fb));
    apply_script(n);
    feed_controls();
    update_overlay(dt);
    record_overlay();

    if (!overlay.showing()) {
        record_controls();
        recorder.end_frame(world_frames, dt);
        if (trace) trace->before_frame(world());
        try {
            world().frame(dt);
        } catch (const std::exception& e) {
            status = fail(1, "frame " + std::to_string(n) + ": " + e.what());
            return Step::Abort;
        }
        if (trace) trace->after_frame(world_frames, world(), watches);
        ++world_frames;
    }
    if (!o.mute) audio.update(world());
    // GLFW reads pads but cannot drive their motors, so the desktop has no rumble: the pulses
    // are let go.
    world().take_pulses();
    if (!scripted && world().opened_url() != opened) {
        opened = world().opened_url();
        if (opened) open_in_browser(*opened);
    }
    return world().quit_requested() ? Step::Last : Step::Go;
}

void DesktopRun::draw(std::int64_t, bool last) {
    presenter.layout(world(), fb);
    presenter.draw(world(), fb, pointer, &overlay);
#ifdef ZF_HAVE_DEVTOOLS
    if (dev) dev->draw(world(), fb);
#endif
    if (!o.screenshot.empty() && last) {
        std::string error;
        if (!write_screenshot(o.screenshot, fb, error)) status = fail(1, error);
    }
}

bool DesktopRun::present() {
    window.swap();
    return true;
}

int DesktopRun::run() {
    clock.restart(seconds_now());
    paced_last = std::chrono::steady_clock::now();
    session::FrameDriver(*this, frames > 0 ? frames : -1).run();
    if (!recorder.ok()) world().log().warn("the recording " + o.record + " could not be written");
    return status;
}

}  // namespace

int run_desktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const DesktopHooks& hooks) {
    DesktopRun r(hooks, err);
    try {
        r.o = parse_desktop_options(args);
    } catch (const UsageError& e) {
        return r.fail(2, e.what());
    }
    if (r.o.help) {
        out << desktop_usage();
        return 0;
    }
    if (int status = r.prepare()) return status;
    if (int status = r.open_window()) return status;
    int status = r.run();
    if (!r.world().store().save() && status == 0) {
        const std::string& why = r.world().store().not_saving();
        status = r.fail(1, "the store in " + r.world().store().file().parent_path().string() +
                               " could not be saved" + (why.empty() ? "" : ": " + why));
    }
    if (std::string error; r.profile && !r.profile->finish(error) && status == 0)
        status = r.fail(1, error);
    if (r.trace && !r.trace->commit() && status == 0)
        status = r.fail(1, "writing the trace failed: " + r.trace->error());
    return status;
}

}  // namespace desktop
