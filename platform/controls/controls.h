#pragma once
// Turns what the keyboard, a gamepad and the on-screen sticks report into the input model, through
// the key map. A value is written only when it changed since the last feed, so an input script
// or another feeder may drive the same names between feeds.
#include <array>
#include <functional>
#include <set>
#include <vector>

#include "engine/base/input.h"
#include "platform/controls/key_map.h"
#include "platform/ui/control_feed.h"

namespace controls {

struct DeviceState {
    std::function<bool(int)> key_held;                  // GLFW_KEY_* held
    bool pad = false;                                   // a gamepad is present
    std::array<float, 6> pad_axes{0, 0, 0, 0, -1, -1};  // GLFW_GAMEPAD_AXIS_*; triggers rest at -1
    std::array<bool, 15> pad_buttons{};                 // GLFW_GAMEPAD_BUTTON_*
};

class Controls {
public:
    explicit Controls(const ControlNames& names) : bindings_(key_map(names)) {}
    // `car_level`: the gamepad's left stick also tilts the accelerometer. `script`: sticks and
    // buttons an input script holds, over the keys and pads.
    void feed(const DeviceState& dev, const ui::ScreenControls& screen, bool car_level,
              engine::Input& in, const ui::DeviceControls* script = nullptr);
    // The key is ignored until it is next released (it closed an overlay, say).
    void swallow_until_released(int glfw_key) { swallowed_.insert(glfw_key); }
    // Forget what was written, e.g. while the world was not running; releases what was held.
    void release_all(engine::Input& in);
    // The sticks and buttons as the last feed left them.
    const ui::ControlFeed& named() const { return named_; }

private:
    std::vector<Binding> bindings_;
    ui::ControlFeed named_;  // sticks and buttons
    std::array<bool, int(engine::Key::Count)> keys_{};
    float tilt_ = 0;
    std::set<int> swallowed_;
};

}  // namespace controls
