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
#include "platform/session/frames.h"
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
    double dpr = 1;
    std::deque<FingerEvent> pending;
    std::set<int> keys;  // GLFW key codes held
    std::optional<vec3> motion;
    bool hidden = false;
    bool escape_was_held = false;
    session::FrameClock clock;
    std::unique_ptr<session::FrameDriver> driver;
    std::optional<fs::file_time_type> saved_at;
    long flushes = 0;
    std::string state;

    Poll poll() override;
    float frame_time(std::int64_t) override { return clock.tick(seconds_now()); }
    Step step(std::int64_t n, float dt) override;
    void draw(std::int64_t n, bool last) override;
};

App* g_app = nullptr;

// Canvas pixels, origin bottom left, from CSS pixels relative to the canvas.
vec2 to_pixels(const App& a, double css_x, double css_y) {
    return vec2(float(css_x * a.dpr), float(a.fb.y - css_y * a.dpr));
}

void fit_canvas(App& a) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    a.dpr = emscripten_get_device_pixel_ratio();
    // A CSS pixel is 1/160 inch on a phone's screen and 1/96 inch on a monitor.
    const bool touch =
        EM_ASM_INT({ return window.matchMedia('(pointer: coarse)').matches ? 1 : 0; });
    a.presenter.set_pixels_per_mm(float(a.dpr * (touch ? 160.0 : 96.0) / 25.4));
    const glm::ivec2 want(std::max(1, int(std::lround(w * a.dpr))),
                          std::max(1, int(std::lround(h * a.dpr))));
    if (want != a.fb) {
        emscripten_set_canvas_element_size(kCanvas, want.x, want.y);
        a.fb = want;
    }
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
    engine::World& w = *a.world;
    if (bool(e->hidden) == a.hidden) return EM_FALSE;
    a.hidden = e->hidden;
    if (a.hidden) {
        a.fingers.cancel(w);
        a.controls->release_all(w.input());
        a.pending.clear();
        a.keys.clear();
    }
    w.application_pause(a.hidden);
    if (a.hidden && w.store().dirty()) w.store().save();
    flush_store(a);
    a.clock.restart(seconds_now());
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
        } else if (e.kind == FingerEvent::Move) {
            if (e.id == kMouse && a.fingers.count() == 0)
                w.input().move_pointer(e.pos);  // a mouse hovering
            else
                a.fingers.move(w, layout, e.id, e.pos);
        } else {
            // A finger pressed and lifted within one frame would lose its lift: keep the lift
            // for the next frame.
            if (a.fingers.primary_id() == e.id && w.input().pointer_pressed()) break;
            a.fingers.up(w, layout, e.id, e.pos);
        }
        a.pending.pop_front();
    }
}

App::Poll App::poll() {
    fit_canvas(*this);
    world->input().set_screen(vec2(fb));
    if (!hidden) return Poll::Run;
    // In the background the game does not run, as on a phone.
    clock.restart(seconds_now());
    return Poll::Skip;
}

App::Step App::step(std::int64_t, float dt) {
    engine::World& w = *world;
    presenter.layout(w, fb);
    const ui::Layout& layout = presenter.ui();
    const bool ad_before = overlay.showing();
    handle_fingers(*this, layout);

    controls::DeviceState devices;
    devices.key_held = [this](int k) { return keys.count(k) > 0; };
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
        fingers.cancel(w);
        controls->release_all(w.input());
    }
    if (!overlay.showing()) w.frame(dt);
    // The frame's strongest pulse, through the page's vibration interface (phones that have one).
    int pulse = 0;
    for (int ms : w.take_pulses()) pulse = std::max(pulse, ms);
    if (pulse > 0)
        EM_ASM(
            {
                if (navigator.vibrate) navigator.vibrate($0);
            },
            pulse);
    audio.update(w);
    flush_store(*this);
    return Step::Go;
}

void App::draw(std::int64_t, bool) {
    presenter.layout(*world, fb);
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
    a.world->set_store(std::make_unique<engine::Store>(fs::path(kData)));
    fit_canvas(a);
    a.world->input().set_screen(vec2(a.fb));
    try {
        a.world->load_scene_now(scene);
    } catch (const std::exception& e) {
        return fail(std::string("loading scene \"") + scene + "\": " + e.what());
    }
    std::string error, font_warning;
    if (!a.presenter.init("", kContent, error, font_warning)) return fail("WebGL: " + error);
    if (!font_warning.empty()) a.world->log().warn(font_warning + "; texts are not drawn");
    if (!a.audio.open(error)) a.world->log().warn(error);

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
    json j = {{"frames", a.driver->frames()}, {"dpr", a.dpr},
              {"scene", w.scene_name()},      {"screen", {a.fb.x, a.fb.y}},
              {"fingers", a.fingers.count()}, {"flushes", a.flushes}};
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
