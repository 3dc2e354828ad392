#include "platform/desktop/key_map.h"

#include <GLFW/glfw3.h>

#include "game/gamestate/vocabulary.h"

namespace desktop {

namespace {

namespace st = game::vocab::stick;
using engine::Key;

constexpr Binding axis(Source s, int code, const char* name, float amount) {
    return {s, code, Target::Axis, name, amount};
}
constexpr Binding button(Source s, int code, const char* name) {
    return {s, code, Target::Button, name};
}
constexpr Binding key(Source s, int code, Key k) {
    return {s, code, Target::Key, "", 1, k};
}

// GLFW's gamepad y axes point down; a phone stick's point up.
constexpr Binding kMap[] = {
    // Keyboard: WASD the move stick, arrows the look stick, Space fires, Escape is the back key.
    axis(Source::Key, GLFW_KEY_W, st::joyY, 1),
    axis(Source::Key, GLFW_KEY_S, st::joyY, -1),
    axis(Source::Key, GLFW_KEY_A, st::joyX, -1),
    axis(Source::Key, GLFW_KEY_D, st::joyX, 1),
    axis(Source::Key, GLFW_KEY_UP, st::JOYYm, 1),
    axis(Source::Key, GLFW_KEY_DOWN, st::JOYYm, -1),
    axis(Source::Key, GLFW_KEY_LEFT, st::JOYXm, -1),
    axis(Source::Key, GLFW_KEY_RIGHT, st::JOYXm, 1),
    key(Source::Key, GLFW_KEY_SPACE, Key::Space),
    button(Source::Key, GLFW_KEY_SPACE, st::shoot),
    key(Source::Key, GLFW_KEY_ESCAPE, Key::Escape),
    {Source::Key, GLFW_KEY_Q, Target::Tilt, "", -kKeyTilt},
    {Source::Key, GLFW_KEY_E, Target::Tilt, "", kKeyTilt},
    // Gamepad: left stick moves, right stick looks, right trigger or A fires, Start is back.
    axis(Source::PadAxis, GLFW_GAMEPAD_AXIS_LEFT_X, st::joyX, 1),
    axis(Source::PadAxis, GLFW_GAMEPAD_AXIS_LEFT_Y, st::joyY, -1),
    axis(Source::PadAxis, GLFW_GAMEPAD_AXIS_RIGHT_X, st::JOYXm, 1),
    axis(Source::PadAxis, GLFW_GAMEPAD_AXIS_RIGHT_Y, st::JOYYm, -1),
    key(Source::PadTrigger, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, Key::Space),
    button(Source::PadTrigger, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, st::shoot),
    key(Source::PadButton, GLFW_GAMEPAD_BUTTON_A, Key::Space),
    button(Source::PadButton, GLFW_GAMEPAD_BUTTON_A, st::shoot),
    key(Source::PadButton, GLFW_GAMEPAD_BUTTON_START, Key::Escape),
    {Source::PadAxis, GLFW_GAMEPAD_AXIS_LEFT_X, Target::Tilt, "", 1, Key::Count, true},
};

}  // namespace

std::span<const Binding> key_map() {
    return kMap;
}

}  // namespace desktop
