#pragma once
// The primary pointer (the mouse, a script's pointer lines, or the finger on a phone) between the
// screen UI and the world. A press on a button, an on-screen stick or a hold button belongs to
// that element until it is lifted; any other press goes to the world as the finger (the world
// picks the object it lands on). A button's operation runs when the pointer is pressed and
// lifted inside it.
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/base/math.h"
#include "engine/core/handle.h"
#include "platform/ui/held.h"

namespace engine {
class World;
}

namespace ui {

class Layout;

// What the on-screen controls report: axes of dragged sticks, held hold buttons.
struct ScreenControls {
    std::map<std::string, float, std::less<>> axes;
    std::set<std::string, std::less<>> buttons;
};

class Pointer final : public Held {
public:
    // Pixels on the screen, origin bottom left. `layout` is this frame's.
    void press(engine::World& world, const Layout& layout, engine::vec2 pos);
    void move(engine::World& world, const Layout& layout, engine::vec2 pos);
    void release(engine::World& world, const Layout& layout, engine::vec2 pos);
    // Lets go of whatever the pointer holds without clicking (an overlay came up).
    void cancel(engine::World& world);

    bool held() const { return held_; }
    // What the on-screen sticks and hold buttons report now.
    const ScreenControls& screen() const { return screen_; }
    // The knob of the stick being dragged, -1..1 each way, when `obj` is that stick.
    std::optional<engine::vec2> knob(const engine::GameObject* obj) const override;
    // Whether the pointer is holding this button or hold button.
    bool pressing(const engine::GameObject* obj) const override {
        return obj && (owner_ == Owner::Button || owner_ == Owner::Hold) && element_.get() == obj;
    }
    // Clicks whose target or operation was not there (each logged as a warning).
    int failed_calls() const { return failed_calls_; }

private:
    enum class Owner { None, World, Button, Stick, Hold };
    void drag_stick(const Layout& layout, engine::vec2 pos);
    void clear_element();

    bool held_ = false;
    Owner owner_ = Owner::None;
    engine::ObjRef element_;
    engine::vec2 stick_{0};
    ScreenControls screen_;
    int failed_calls_ = 0;
};

}  // namespace ui
