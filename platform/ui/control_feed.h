#pragma once
// Writes named sticks and buttons into the input model from two layers: what a back end's own
// devices report (keys, gamepads) and what the on-screen controls report. A value is written only
// when it changed since the last feed, so an input script or another feeder may drive the same
// names between feeds.
#include <map>
#include <string>

#include "platform/ui/pointer.h"

namespace engine {
class Input;
}

namespace ui {

// What the devices report this frame, by the names the game reads (axes already in -1..1).
struct DeviceControls {
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, bool, std::less<>> buttons;
};

class ControlFeed {
public:
    // A dragged on-screen stick is the finger on the phone: it wins over keys and pads. A name
    // written before and reported by nothing now (a stick that was let go) comes back to rest.
    void feed(const DeviceControls& devices, const ScreenControls& screen, engine::Input& in);
    // Forget what was written, e.g. while the world was not running; releases what was held.
    void release_all(engine::Input& in);
    // What the last feed wrote.
    const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
    const std::map<std::string, bool, std::less<>>& buttons() const { return buttons_; }

private:
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, bool, std::less<>> buttons_;
};

}  // namespace ui
