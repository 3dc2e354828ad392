#include "platform/web/app.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLFW/glfw3.h>  // key codes only: the key map speaks them

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"
#include "platform/audio/audio_out.h"
#include "platform/controls/controls.h"
#include "platform/render/ads_overlay.h"
#include "platform/render/presenter.h"
#include "platform/render/render_scale.h"
#include "platform/session/frames.h"
#include "platform/session/recorder.h"
#include "platform/ui/fingers.h"
#include "platform/ui/layout.h"

namespace web {

namespace fs = std::filesystem;
using engine::vec2;
using engine::vec3;

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kContent = "/content";
constexpr const char* kData = "/data";
constexpr int kMouse = -1;  // the mouse is one more finger
constexpr const char* kReport = "/tmp/zedfront-report.txt";
constexpr const char* kQuality = "opt_quality";
// Canvas pixels per CSS pixel at most, below the high quality: at three device pixels per CSS
// pixel the UI alone, drawn and composited at full resolution, costs a software rasteriser a
// frame's budget, and two look as sharp on a phone held at arm's length.
constexpr double kUiRatio = 2;

using session::ScriptEvent;
using Verb = ScriptEvent::Verb;

ScriptEvent event(Verb verb) {
    ScriptEvent e;
    e.verb = verb;
    return e;
}

struct FingerEvent {
    enum Kind { Down, Move, Up } kind;
    int id;
    vec2 pos;
};

double seconds_now() {
    return emscripten_get_now() / 1000.0;
}

struct App : session::FrameHost {
    WebHooks hooks;
    std::shared_ptr<engine::Content> content;
    std::unique_ptr<engine::World> world;
    render::Presenter presenter;
    audio::AudioOut audio;
    std::unique_ptr<controls::Controls> controls;
    render::AdsOverlay overlay;
    ui::Fingers fingers;

    glm::ivec2 fb{0, 0};
    double dpr = 1;    // the device's pixels per CSS pixel
    double ratio = 1;  // the canvas's, capped by the quality
    ui::Insets insets;
    render::RenderScale scale;
    std::deque<FingerEvent> pending;
    std::set<int> keys;  // GLFW key codes held
    std::optional<vec3> motion;
    bool hidden = false;    // another tab in front, the phone locked
    bool portrait = false;  // a phone held upright: the page asks to turn it
    bool paused = false;    // either: the application pause
    bool escape_was_held = false;
    double last_frame_at = -1;  // the wall clock, for the adaptive scale
    double stepped = 0;         // seconds handed to the world
    // The session as an input script, from the page's start, for a bug report.
    session::Recorder recorder;
    std::int64_t world_frames = 1;
    struct Recorded {
        std::map<std::string, float, std::less<>> axes;
        std::map<std::string, bool, std::less<>> buttons;
        bool keys[int(engine::Key::Count)] = {};
        vec3 tilt{0};
        vec2 screen{0};
        vec2 pointer{0};
    } rec;
    session::FrameClock clock;
    std::unique_ptr<session::FrameDriver> driver;
    std::optional<fs::file_time_type> saved_at;
    long flushes = 0;
    std::string state;

    Poll poll() override;
    float frame_time(std::int64_t) override { return clock.tick(seconds_now()); }
    Step step(std::int64_t n, float dt) override;
    void draw(std::int64_t n, bool last) override;
    void set_paused(bool now);
    void record(ScriptEvent e) { recorder.add(std::move(e)); }
    void record_pointer(Verb verb, vec2 pos = vec2(0));
    void record_controls();
    void record_overlay();
    void answer_host();
};

App* g_app = nullptr;

// Canvas pixels, origin bottom left, from CSS pixels relative to the canvas.
vec2 to_pixels(const App& a, double css_x, double css_y) {
    return vec2(float(css_x * a.ratio), float(a.fb.y - css_y * a.ratio));
}

void fit_canvas(App& a) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    a.dpr = emscripten_get_device_pixel_ratio();
    a.scale.set_quality(a.world->store().get_int(kQuality));
    a.ratio = a.scale.quality() == render::RenderScale::High ? a.dpr : std::min(a.dpr, kUiRatio);
    // A CSS pixel is 1/160 inch on a phone's screen and 1/96 inch on a monitor.
    const bool touch =
        EM_ASM_INT({ return window.matchMedia('(pointer: coarse)').matches ? 1 : 0; });
    a.presenter.set_pixels_per_mm(float(a.ratio * (touch ? 160.0 : 96.0) / 25.4));
    const glm::ivec2 want(std::max(1, int(std::lround(w * a.ratio))),
                          std::max(1, int(std::lround(h * a.ratio))));
    if (want != a.fb) {
        emscripten_set_canvas_element_size(kCanvas, want.x, want.y);
        a.fb = want;
    }
    // The page keeps the safe area's insets (CSS pixels: left, right, bottom, top) up to date.
    auto inset = [&](int side) {
        return float(EM_ASM_DOUBLE({ return window.zedfront.insets[$0] || 0; }, side) * a.ratio);
    };
    a.insets = {inset(0), inset(1), inset(2), inset(3)};
    a.portrait = EM_ASM_INT({ return window.zedfront.portrait() ? 1 : 0; });
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
    App& a = *g_app;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        FingerEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? FingerEvent::Down
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? FingerEvent::Move
                                                                      : FingerEvent::Up;
        a.pending.push_back({kind, int(t.identifier), to_pixels(a, t.targetX, t.targetY)});
    }
    a.world->input().set_touch(true);  // a thumb: aim assist's default is on
    return EM_TRUE;                    // no emulated mouse events, no scrolling
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
    App& a = *g_app;
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const vec2 pos = to_pixels(a, e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        a.pending.push_back({FingerEvent::Down, kMouse, pos});
        a.world->input().set_touch(false);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP)
        a.pending.push_back({FingerEvent::Up, kMouse, pos});
    else
        a.pending.push_back({FingerEvent::Move, kMouse, pos});
    return EM_TRUE;
}

// KeyboardEvent.code to the GLFW key the key map binds.
int glfw_key(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key") return GLFW_KEY_A + (code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit") return GLFW_KEY_0 + (code[5] - '0');
    static const std::map<std::string_view, int> named = {
        {"Space", GLFW_KEY_SPACE},
        {"Escape", GLFW_KEY_ESCAPE},
        {"Enter", GLFW_KEY_ENTER},
        {"Tab", GLFW_KEY_TAB},
        {"Backspace", GLFW_KEY_BACKSPACE},
        {"ArrowRight", GLFW_KEY_RIGHT},
        {"ArrowLeft", GLFW_KEY_LEFT},
        {"ArrowDown", GLFW_KEY_DOWN},
        {"ArrowUp", GLFW_KEY_UP},
        {"ShiftLeft", GLFW_KEY_LEFT_SHIFT},
        {"ShiftRight", GLFW_KEY_RIGHT_SHIFT},
        {"ControlLeft", GLFW_KEY_LEFT_CONTROL},
        {"ControlRight", GLFW_KEY_RIGHT_CONTROL},
        {"AltLeft", GLFW_KEY_LEFT_ALT},
        {"AltRight", GLFW_KEY_RIGHT_ALT},
    };
    auto it = named.find(code);
    return it == named.end() ? GLFW_KEY_UNKNOWN : it->second;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
    const int key = glfw_key(e->code);
    if (key == GLFW_KEY_UNKNOWN) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN)
        g_app->keys.insert(key);
    else
        g_app->keys.erase(key);
    return EM_TRUE;
}

// The accelerometer in g, in the input model's axes: the screen's right, up and out of it, with
// the reading a phone at rest gives (-1 on the axis pointing up). The browser reports the
// device's portrait axes and the opposite sign; the screen's rotation turns them.
EM_BOOL on_motion(int, const EmscriptenDeviceMotionEvent* e, void*) {
    if (!(e->supportedFields &
          EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY))
        return EM_FALSE;
    const double angle =
        EM_ASM_DOUBLE({
            return (screen.orientation && screen.orientation.angle) || window.orientation || 0;
        }) *
        M_PI / 180.0;
    const double x = e->accelerationIncludingGravityX, y = e->accelerationIncludingGravityY;
    const double sx = x * std::cos(angle) + y * std::sin(angle);
    const double sy = -x * std::sin(angle) + y * std::cos(angle);
    constexpr double g = 9.80665;
    g_app->motion =
        vec3(float(-sx / g), float(-sy / g), float(-e->accelerationIncludingGravityZ / g));
    return EM_FALSE;
}

// The store's file changed: write the page's file system through to IndexedDB now, so a reload
// or a closed tab keeps it.
void flush_store(App& a) {
    std::error_code ec;
    const fs::path file = a.world->store().file();
    const auto t = fs::last_write_time(file, ec);
    if (ec || (a.saved_at && *a.saved_at == t)) return;
    a.saved_at = t;
    ++a.flushes;
    EM_ASM({
        FS.syncfs(
            false, function(err) {
                if (err) console.warn("zedfront: saving to IndexedDB failed: " + err);
            });
    });
}

// A hidden page (another tab, a locked phone) is the application pause. The browser stops the
// frames at once, so the pause is told here, between frames, and the saved game written through
// before the tab may be thrown away.
EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    App& a = *g_app;
    a.hidden = e->hidden;
    a.set_paused(a.hidden || a.portrait);
    return EM_FALSE;
}

void handle_fingers(App& a, const ui::Layout& layout) {
    engine::World& w = *a.world;
    const vec2 size(a.fb);
    while (!a.pending.empty()) {
        const FingerEvent e = a.pending.front();
        if (a.overlay.showing()) {
            // The ad takes the primary finger (or the mouse) only.
            const bool first = !a.fingers.primary_id() || *a.fingers.primary_id() == e.id;
            if (first && e.kind == FingerEvent::Down) a.overlay.press(e.pos, size, layout.scale());
            if (first && e.kind == FingerEvent::Up)
                a.overlay.release(w.simulated_ads(), e.pos, size, layout.scale());
        } else if (e.kind == FingerEvent::Down) {
            a.fingers.down(w, layout, e.id, e.pos);
            if (a.fingers.primary_id() == e.id) a.record_pointer(Verb::PointerDown, e.pos);
        } else if (e.kind == FingerEvent::Move) {
            if (e.id == kMouse && a.fingers.count() == 0)
                w.input().move_pointer(e.pos);  // a mouse hovering
            else
                a.fingers.move(w, layout, e.id, e.pos);
            if (!a.fingers.primary_id() || a.fingers.primary_id() == e.id)
                a.record_pointer(Verb::PointerMove, e.pos);
        } else {
            // A finger pressed and lifted within one frame would lose its lift: keep the lift
            // for the next frame.
            if (a.fingers.primary_id() == e.id && w.input().pointer_pressed()) break;
            const bool primary = a.fingers.primary_id() == e.id;
            a.fingers.up(w, layout, e.id, e.pos);
            if (primary) a.record_pointer(Verb::PointerUp, e.pos);
        }
        a.pending.pop_front();
    }
}

// A hidden page or a phone held upright is the application pause: what was held is let go,
// the saved game written through before the tab may be thrown away, and the pause's time does
// not count.
void App::set_paused(bool now) {
    if (now == paused) return;
    paused = now;
    engine::World& w = *world;
    if (paused) {
        if (fingers.primary_id()) record_pointer(Verb::PointerCancel);
        fingers.cancel(w);
        controls->release_all(w.input());
        pending.clear();
        keys.clear();
    }
    w.application_pause(paused);
    record(event(paused ? Verb::AppPause : Verb::AppResume));
    if (paused && w.store().dirty()) w.store().save();
    flush_store(*this);
    clock.restart(seconds_now());
    last_frame_at = -1;
}

App::Poll App::poll() {
    fit_canvas(*this);
    world->input().set_screen(vec2(fb));
    if (recorder.is_open() && vec2(fb) != rec.screen) {
        ScriptEvent e = event(Verb::Screen);
        e.v = {vec2(fb), 0};
        record(e);
        rec.screen = vec2(fb);
    }
    set_paused(hidden || portrait);
    if (!paused) return Poll::Run;
    // In the background the game does not run, as on a phone.
    clock.restart(seconds_now());
    return Poll::Skip;
}

void App::record_pointer(Verb verb, vec2 pos) {
    if (!recorder.is_open()) return;
    if (verb == Verb::PointerDown) {
        rec.pointer = pos;
    } else if (verb != Verb::PointerCancel && pos != rec.pointer) {
        // A lift or drag lands where the pointer is: say where that is first.
        ScriptEvent move = event(Verb::PointerMove);
        move.v = {pos, 0};
        record(move);
        rec.pointer = pos;
        if (verb == Verb::PointerMove) return;
    } else if (verb == Verb::PointerMove) {
        return;  // not moved
    }
    ScriptEvent e = event(verb);
    e.v = {pos, 0};
    record(e);
}

// The sticks, buttons, keys and tilt the controls wrote, as the world will see them.
void App::record_controls() {
    if (!recorder.is_open()) return;
    const ui::ControlFeed& named = controls->named();
    auto axes = named.axes();
    for (auto& [name, v] : rec.axes) axes.try_emplace(name, 0.0f);
    for (auto& [name, v] : axes) {
        auto it = rec.axes.find(name);
        if ((it == rec.axes.end() ? 0.0f : it->second) == v) continue;
        ScriptEvent e = event(Verb::Axis);
        e.name = name;
        e.value = v;
        record(e);
        rec.axes[name] = v;
    }
    auto buttons = named.buttons();
    for (auto& [name, held] : rec.buttons) buttons.try_emplace(name, false);
    for (auto& [name, held] : buttons) {
        auto it = rec.buttons.find(name);
        if ((it != rec.buttons.end() && it->second) == held) continue;
        ScriptEvent e = event(Verb::Button);
        e.name = name;
        e.on = held;
        record(e);
        rec.buttons[name] = held;
    }
    const engine::Input& in = world->input();
    for (int k = 0; k < int(engine::Key::Count); ++k) {
        const auto key = engine::Key(k);
        const bool before = rec.keys[k], now = in.key(key);
        std::vector<bool> edges;
        if (before == now && in.key_down(key) && in.key_up(key)) edges = {!before, before};
        if (before != now) edges = {now};
        for (bool down : edges) {
            ScriptEvent e = event(Verb::Key);
            e.name = key == engine::Key::Escape ? "Escape" : "Space";
            e.on = down;
            record(e);
        }
        rec.keys[k] = now;
    }
    if (in.acceleration() != rec.tilt) {
        ScriptEvent e = event(Verb::Tilt);
        e.v = in.acceleration();
        record(e);
        rec.tilt = in.acceleration();
    }
}

void App::record_overlay() {
    using S = render::AdsOverlay::Step;
    for (S s : overlay.take_steps()) {
        ScriptEvent e;
        switch (s) {
            case S::VideoReady:
            case S::InterstitialReady:
                e = event(Verb::AdReady);
                e.name = s == S::VideoReady ? "video" : "interstitial";
                e.on = true;
                break;
            case S::VideoCompleted:
            case S::VideoClosed:
                e = event(Verb::AdRewarded);
                e.on = s == S::VideoCompleted;
                break;
            case S::InterstitialClosed:
                e = event(Verb::AdInterstitialClosed);
                break;
        }
        record(e);
    }
}

// What the game asked of the page: full screen on and off, the session saved as a file.
void App::answer_host() {
    for (const std::string& ask : world->take_host_asks()) {
        if (ask == "full_screen") EM_ASM({ window.zedfront.toggleFullScreen(); });
        if (ask == "save_report" && recorder.is_open())
            EM_ASM({ window.zedfront.saveReport(FS.readFile(UTF8ToString($0))); }, kReport);
    }
}

// The first frame after the player touched the page: browsers let sound start only then, and
// an audio context made before it starts suspended, with a warning.
void open_audio_once_touched(App& a) {
    if (a.audio.is_open() || !EM_ASM_INT({ return window.zedfront.touched ? 1 : 0; })) return;
    static bool tried = false;
    if (tried) return;
    tried = true;
    std::string error;
    if (!a.audio.open(error)) a.world->log().warn(error);
}

// The standard gamepad layout as GLFW's gamepad state, the way the desktop reads a pad.
void read_pad(controls::DeviceState& d) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int n = emscripten_get_num_gamepads();
    for (int i = 0; i < n; ++i) {
        EmscriptenGamepadEvent g;
        if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected ||
            std::string_view(g.mapping) != "standard")
            continue;
        d.pad = true;
        for (int a = 0; a < 4 && a < g.numAxes; ++a) d.pad_axes[std::size_t(a)] = float(g.axis[a]);
        // Triggers are buttons 6 and 7 from 0 to 1; GLFW's axes rest at -1.
        if (g.numButtons > 7) {
            d.pad_axes[4] = float(g.analogButton[6] * 2 - 1);
            d.pad_axes[5] = float(g.analogButton[7] * 2 - 1);
        }
        // GLFW's button order, from the standard layout's numbers.
        static constexpr int kFrom[15] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11, 12, 15, 13, 14};
        for (std::size_t b = 0; b < d.pad_buttons.size(); ++b)
            d.pad_buttons[b] = kFrom[b] < g.numButtons && g.digitalButton[kFrom[b]];
        return;
    }
}

App::Step App::step(std::int64_t, float dt) {
    engine::World& w = *world;
    const double now = seconds_now();
    if (last_frame_at >= 0) scale.frame(float(now - last_frame_at));
    last_frame_at = now;
    open_audio_once_touched(*this);
    presenter.layout(w, fb, insets);
    const ui::Layout& layout = presenter.ui();
    const bool ad_before = overlay.showing();
    handle_fingers(*this, layout);

    controls::DeviceState devices;
    devices.key_held = [this](int k) { return keys.count(k) > 0; };
    read_pad(devices);
    const bool escape = keys.count(GLFW_KEY_ESCAPE) > 0;
    if (overlay.showing()) {
        if (escape && !escape_was_held) {
            overlay.close(w.simulated_ads());
            controls->swallow_until_released(GLFW_KEY_ESCAPE);
        }
    } else {
        const bool car = hooks.car_level && hooks.car_level();
        controls->feed(devices, fingers.screen(), car, w.input());
        if (motion) w.input().set_acceleration(*motion);
    }
    escape_was_held = escape;

    overlay.update(w.simulated_ads(), dt);
    if (overlay.showing() && !ad_before) {
        if (fingers.primary_id()) record_pointer(Verb::PointerCancel);
        fingers.cancel(w);
        controls->release_all(w.input());
    }
    record_overlay();
    if (!overlay.showing()) {
        record_controls();
        recorder.end_frame(world_frames++, dt);
        w.frame(dt);
        stepped += dt;
    }
    // The frame's strongest pulse, through the page's vibration interface (phones that have one).
    int pulse = 0;
    for (int ms : w.take_pulses()) pulse = std::max(pulse, ms);
    if (pulse > 0)
        EM_ASM(
            {
                if (navigator.vibrate) navigator.vibrate($0);
            },
            pulse);
    if (audio.is_open()) audio.update(w);
    flush_store(*this);
    answer_host();
    return Step::Go;
}

void App::draw(std::int64_t, bool) {
    presenter.layout(*world, fb, insets);
    presenter.set_render_scale(scale.scale(fb));
    presenter.draw(*world, fb, fingers, &overlay);
}

// The browser calls this once a display frame.
void frame() {
    g_app->driver->frame();
}

void fail(const std::string& why) {
    EM_ASM({ window.zedfront&& window.zedfront.failed(UTF8ToString($0)); }, why.c_str());
    emscripten_log(EM_LOG_ERROR, "zedfront: %s", why.c_str());
}

// The packed content's files the page is still fetching (the music); zf_late_file keeps it.
std::set<std::string> g_arriving;

}  // namespace

WebHooks g_hooks;

void run(const WebHooks& hooks, const std::string& scene_arg) {
    auto app = std::make_unique<App>();
    App& a = *app;
    a.hooks = hooks;
    a.controls = std::make_unique<controls::Controls>(hooks.controls);
    engine::Registry::instance().reset_statics();
    try {
        a.content = std::make_shared<engine::Content>(kContent);
    } catch (const engine::ContentError& e) {
        return fail(e.what());
    }
    std::string scene = scene_arg;
    if (scene.empty() && !a.content->project().scenes.empty())
        scene = a.content->project().scenes.front();
    if (!a.content->scene_exists(scene)) return fail("unknown scene \"" + scene + "\"");

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_TRUE;  // screenshots of the page show the last frame
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl <= 0) return fail("this browser has no WebGL 2");
    emscripten_webgl_make_context_current(gl);

    a.world = std::make_unique<engine::World>(a.content);
    EM_ASM({
        window.zedfront.late.pending.forEach(function(f) {
            ccall('zf_late_file', null, [ 'string', 'number' ], [ f, 1 ]);
        });
    });
    a.audio.set_arriving([](const std::string& file) { return g_arriving.count(file) > 0; });
    a.world->set_store(std::make_unique<engine::Store>(fs::path(kData)));
    std::vector<std::string> offers = {"save_report"};
    if (EM_ASM_INT({ return window.zedfront.canFullScreen() ? 1 : 0; }))
        offers.push_back("full_screen");
    a.world->set_host_offers(offers);
    fit_canvas(a);
    a.world->input().set_screen(vec2(a.fb));
    {
        // The report starts where the page started: the scene, the seed and the stored keys.
        session::ScriptStart s;
        s.seed = 1;  // the world's own
        s.scene = scene;
        for (auto& [key, value] : a.world->store().values()) s.store.emplace_back(key, value);
        std::string why;
        if (!a.recorder.open(kReport, s, why)) a.world->log().warn(why);
    }
    try {
        a.world->load_scene_now(scene);
    } catch (const std::exception& e) {
        return fail(std::string("loading scene \"") + scene + "\": " + e.what());
    }
    std::string error, font_warning;
    if (!a.presenter.init("", kContent, error, font_warning)) return fail("WebGL: " + error);
    if (!font_warning.empty()) a.world->log().warn(font_warning + "; texts are not drawn");

    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, on_touch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_mouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, on_mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
    emscripten_set_devicemotion_callback(nullptr, EM_TRUE, on_motion);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, on_visibility);

    a.clock.restart(seconds_now());
    a.driver = std::make_unique<session::FrameDriver>(a);
    g_app = app.release();
    emscripten_set_main_loop(frame, 0, EM_FALSE);
}

void start(const WebHooks& hooks) {
    g_hooks = hooks;
    EM_ASM({
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        FS.syncfs(
            true, function(err) {
                if (err)
                    console.warn("zedfront: reading the saved game from IndexedDB failed: " + err);
                var scene = new URLSearchParams(window.location.search).get('scene') || "";
                ccall('zf_run', null, ['string'], [scene]);
            });
    });
}

}  // namespace web

// Called back once the saved game is read.
extern "C" EMSCRIPTEN_KEEPALIVE void zf_run(const char* scene) {
    web::run(web::g_hooks, scene ? scene : "");
}

// For the page's tests: what the game exposes, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zf_state() {
    using nlohmann::json;
    web::App& a = *web::g_app;
    if (!a.world) return "{}";
    engine::World& w = *a.world;
    const glm::ivec2 view = a.presenter.view_size();
    json j = {{"frames", a.driver->frames()},
              {"dpr", a.ratio},
              {"device_dpr", a.dpr},
              {"scene", w.scene_name()},
              {"screen", {a.fb.x, a.fb.y}},
              {"view", {view.x, view.y}},
              {"quality", a.scale.quality()},
              {"insets", {a.insets.left, a.insets.right, a.insets.bottom, a.insets.top}},
              {"paused", a.paused},
              {"sound", a.audio.is_open()},
              {"arriving", web::g_arriving.size()},
              {"stepped", a.stepped},
              {"time", w.time().time},
              {"fingers", a.fingers.count()},
              {"flushes", a.flushes}};
    json boxes = json::array();
    for (const ui::Box& b : a.presenter.ui().boxes()) {
        const engine::UiElement* e = b.object->ui();
        if (!e) continue;
        std::string kind = !e->stick_x.empty() || !e->stick_y.empty() ? "stick"
                           : !e->hold.empty()                         ? "hold"
                           : e->has_button                            ? "button"
                                                                      : "";
        if (kind.empty()) continue;
        json box = {{"name", b.object->name()},
                    {"kind", kind},
                    {"text", e->text},
                    {"center", {b.center.x, b.center.y}},
                    {"size", {b.size.x, b.size.y}}};
        if (kind == "stick") {
            const engine::vec2 k = ui::stick_look(b, a.fingers).knob;  // where its knob is drawn
            box["knob"] = {k.x, k.y};
        }
        boxes.push_back(std::move(box));
    }
    j["ui"] = boxes;
    if (a.hooks.test_state) j["game"] = a.hooks.test_state(w);
    a.state = j.dump();
    return a.state.c_str();
}

// The page on a late file: still on its way (1), or there now or given up on (0).
extern "C" EMSCRIPTEN_KEEPALIVE void zf_late_file(const char* file, int arriving) {
    if (!file) return;
    if (arriving)
        web::g_arriving.insert(file);
    else
        web::g_arriving.erase(file);
}

// For the page's tests: a stored int, written and saved as the game would.
extern "C" EMSCRIPTEN_KEEPALIVE int zf_store_int(const char* key, int value, int write) {
    web::App& a = *web::g_app;
    if (!a.world) return 0;
    engine::Store& s = a.world->store();
    if (write) {
        s.set_int(key, value);
        s.save();
    }
    return s.get_int(key);
}
