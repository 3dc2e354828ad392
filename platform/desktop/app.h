#pragma once
// The windowed game's run: options, content, store, window, then one loop of frames
// (devices -> on-screen controls -> input script -> ads overlay -> world frame -> sound -> draw).
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "platform/controls/key_map.h"

namespace engine {
class World;
}
namespace ui {
class Layout;
}

namespace desktop {

struct DesktopHooks {
    // Whether the running level is a car level (the gamepad's left stick then tilts too).
    std::function<bool()> car_level;
    // The game's names for the sticks and the fire button the keys and pads drive.
    controls::ControlNames controls;
    // Another pair of hands (the bot of zedfront --bot): called each frame the game runs, with
    // the screen UI as laid out and the window's size in pixels, before the pointer is handled.
    // It sets the sticks and buttons it holds itself and returns where its finger is on the
    // screen (nothing: lifted); the mouse then moves no finger.
    std::function<std::optional<engine::vec2>(engine::World&, const ui::Layout&, engine::vec2)>
        hands;
};

// Exit status: 0 done; 2 bad arguments, content, input script or no display (one line on `err`);
// 1 the run failed (no OpenGL, game code threw, the screenshot could not be written).
int run_desktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const DesktopHooks& hooks = {});

}  // namespace desktop
