#pragma once
// The screen UI as a back end without a window touches it (the headless runner, a bot): the UI
// is laid out once a frame at the input's screen size, presses go through the Pointer, and the
// on-screen sticks and hold buttons reach the input model through a ControlFeed, over the named
// sticks and buttons set as devices would (so a stick let go returns to what a key holds, as in
// the window).
//
// Each frame: begin_frame, any number of down/move/up/cancel/set_*, then feed, then World::frame.
#include "platform/ui/control_feed.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer.h"

namespace ui {

class Touch {
public:
    // The layout of this frame is made on the first touch after this, from the world as it is.
    void begin_frame() { laid_out_ = false; }
    void down(engine::World& world, engine::vec2 pos);  // a press while held lifts first
    void move(engine::World& world, engine::vec2 pos);
    void up(engine::World& world);      // lifted where the pointer is
    void cancel(engine::World& world);  // let go without clicking
    void set_axis(const std::string& name, float value) { devices_.axes[name] = value; }
    void set_button(const std::string& name, bool held) { devices_.buttons[name] = held; }
    // Writes what the on-screen controls report now into the world's input.
    void feed(engine::World& world);

    const Layout& layout(engine::World& world);
    const Pointer& pointer() const { return pointer_; }

private:
    Layout layout_;
    Pointer pointer_;
    ControlFeed feed_;
    DeviceControls devices_;
    bool laid_out_ = false;
};

}  // namespace ui
