#pragma once
// The windowed game's run: options, content, store, window, then one loop of frames
// (devices -> on-screen controls -> input script -> ads overlay -> world frame -> sound -> draw).
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/key_map.h"

namespace desktop {

struct DesktopHooks {
    // Whether the running level is a car level (the gamepad's left stick then tilts too).
    std::function<bool()> car_level;
    // The game's names for the sticks and the fire button the keys and pads drive.
    ControlNames controls;
};

// Exit status: 0 done; 2 bad arguments, content, input script or no display (one line on `err`);
// 1 the run failed (no OpenGL, game code threw, the screenshot could not be written).
int run_desktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const DesktopHooks& hooks = {});

}  // namespace desktop
