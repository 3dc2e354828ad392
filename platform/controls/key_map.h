#pragma once
// The one table of keyboard and gamepad controls: keys and gamepad buttons and axes, each driving a
// stick axis, a named button, an engine key or the accelerometer. The names of the sticks and the
// fire button are the game's, handed in by the app.
#include <string>
#include <vector>

#include "engine/base/input.h"

namespace controls {

enum class Source {
    Key,        // a keyboard key held (GLFW_KEY_*)
    PadButton,  // a gamepad button held (GLFW_GAMEPAD_BUTTON_*)
    PadAxis,    // a gamepad stick axis (GLFW_GAMEPAD_AXIS_*), scaled by `amount`
    PadTrigger  // a gamepad trigger pulled past half way (GLFW_GAMEPAD_AXIS_*_TRIGGER)
};

enum class Target {
    Axis,    // the stick axis `name`; keys add `amount`, pad axes add value x `amount`
    Button,  // the named button `name` (held)
    Key,     // the engine key `key` (held)
    Tilt     // the accelerometer's sideways reading in g, like `Axis`
};

struct Binding {
    Source source;
    int code;
    Target target;
    std::string name;
    float amount = 1;
    engine::Key key = engine::Key::Count;
    bool car_only = false;  // only in a car level (the left stick steers by tilting)
};

// How far Q and E tilt the phone, in g.
inline constexpr float kKeyTilt = 0.6f;
// Gamepad sticks read 0 inside this.
inline constexpr float kPadDeadZone = 0.15f;

// The game's names for what the keys and pads drive.
struct ControlNames {
    std::string move_x, move_y;  // the move stick's axes
    std::string look_x, look_y;  // the look stick's axes
    std::string fire;            // the fire button
};

std::vector<Binding> key_map(const ControlNames& names);

}  // namespace controls
