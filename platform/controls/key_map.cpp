#include "platform/controls/key_map.h"

#include <GLFW/glfw3.h>

namespace controls {

namespace {

using engine::Key;

Binding axis(Source s, int code, const std::string& name, float amount) {
    return {s, code, Target::Axis, name, amount};
}
Binding button(Source s, int code, const std::string& name) {
    return {s, code, Target::Button, name};
}
Binding key(Source s, int code, Key k) {
    return {s, code, Target::Key, "", 1, k};
}

}  // namespace

std::vector<Binding> key_map(const ControlNames& st) {
    // GLFW's gamepad y axes point down; a phone stick's point up.
    return {
        // Keyboard: WASD the move stick, arrows the look stick, Space fires, Escape is the back
        // key.
        axis(Source::Key, GLFW_KEY_W, st.move_y, 1),
        axis(Source::Key, GLFW_KEY_S, st.move_y, -1),
        axis(Source::Key, GLFW_KEY_A, st.move_x, -1),
        axis(Source::Key, GLFW_KEY_D, st.move_x, 1),
        axis(Source::Key, GLFW_KEY_UP, st.look_y, 1),
        axis(Source::Key, GLFW_KEY_DOWN, st.look_y, -1),
        axis(Source::Key, GLFW_KEY_LEFT, st.look_x, -1),
        axis(Source::Key, GLFW_KEY_RIGHT, st.look_x, 1),
        key(Source::Key, GLFW_KEY_SPACE, Key::Space),
        button(Source::Key, GLFW_KEY_SPACE, st.fire),
        key(Source::Key, GLFW_KEY_ESCAPE, Key::Escape),
        {Source::Key, GLFW_KEY_Q, Target::Tilt, "", -kKeyTilt},
        {Source::Key, GLFW_KEY_E, Target::Tilt, "", kKeyTilt},
        // Gamepad: left stick moves, right stick looks, right trigger or A fires, Start is back.
        axis(Source::PadAxis, GLFW_GAMEPAD_AXIS_LEFT_X, st.move_x, 1),
        axis(Source::PadAxis, GLFW_GAMEPAD_AXIS_LEFT_Y, st.move_y, -1),
        axis(Source::PadAxis, GLFW_GAMEPAD_AXIS_RIGHT_X, st.look_x, 1),
        axis(Source::PadAxis, GLFW_GAMEPAD_AXIS_RIGHT_Y, st.look_y, -1),
        key(Source::PadTrigger, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, Key::Space),
        button(Source::PadTrigger, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, st.fire),
        key(Source::PadButton, GLFW_GAMEPAD_BUTTON_A, Key::Space),
        button(Source::PadButton, GLFW_GAMEPAD_BUTTON_A, st.fire),
        key(Source::PadButton, GLFW_GAMEPAD_BUTTON_START, Key::Escape),
        {Source::PadAxis, GLFW_GAMEPAD_AXIS_LEFT_X, Target::Tilt, "", 1, Key::Count, true},
    };
}

}  // namespace controls
