#include <GLFW/glfw3.h>  // key codes only: the key map speaks them

#include <cmath>
#include <string_view>

#include "platform/web/host.h"

namespace web {

namespace {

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

// A hidden page (another tab, a locked phone) is the application pause. The browser stops the
// frames at once, so the pause is told here, between frames, and the saved game written through
// before the tab may be thrown away.
EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    App& a = *g_app;
    a.hidden = e->hidden;
    a.set_paused(a.hidden || a.portrait);
    return EM_FALSE;
}

}  // namespace

vec2 to_pixels(const App& a, double css_x, double css_y) {
    return vec2(float(css_x * a.ratio), float(a.fb.y - css_y * a.ratio));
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

void App::record_pointer(Verb verb, vec2 pos) {
    if (recorder.is_open()) rec.pointer_event(recorder, verb, pos);
}

// The sticks, buttons, keys and tilt the controls wrote, as the world will see them.
void App::record_controls() {
    if (!recorder.is_open()) return;
    rec.record(recorder, controls->named().axes(), controls->named().buttons(), world->input());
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

void listen_for_input() {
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
}

}  // namespace web
