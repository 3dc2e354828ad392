/*
 * Gives each press a single owner, the world or one UI element, and routes later moves and the
 * lift by that owner. press chooses the owner, drag_stick turns positions into axis values, and
 * release or cancel ends the hold through clear_element. What sticks and hold buttons report
 * gathers in screen_, while world presses go straight to the input.
 */
#include "platform/ui/pointer.h"

#include <algorithm>

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/ui/layout.h"

namespace ui {

using engine::vec2;

void Pointer::press(engine::World& world, const Layout& layout, vec2 pos) {
    // Lifting the old press at the new position can still click its button if that position lies
    // inside it.
    if (held_) release(world, layout, pos);
    held_ = true;
    world.input().move_pointer(pos);
    const Box* box = layout.interactive_at(pos);
    if (!box) {
        owner_ = Owner::World;
        world.input().set_pointer(true, pos);
        return;
    }
    const engine::UiElement& ui = *box->object->ui();
    // Kept as a handle, not as the Box pointer, since the next build replaces the boxes.
    element_ = box->object->ref();
    if (!ui.stick_x.empty() || !ui.stick_y.empty()) {
        owner_ = Owner::Stick;
        drag_stick(layout, pos);
    } else if (!ui.hold.empty()) {
        owner_ = Owner::Hold;
        screen_.buttons.insert(ui.hold);
    } else {
        owner_ = Owner::Button;
    }
}

void Pointer::move(engine::World& world, const Layout& layout, vec2 pos) {
    world.input().move_pointer(pos);
    if (owner_ == Owner::Stick) drag_stick(layout, pos);
}

void Pointer::drag_stick(const Layout& layout, vec2 pos) {
    engine::GameObject* obj = element_.get();
    const Box* box = obj ? layout.find(obj) : nullptr;
    if (!box || !obj->ui()) {
        clear_element();
        return;
    }
    // Full deflection at the edge of the base; the knob never leaves it.
    vec2 d = (pos - box->center) / stick_radius(*box);
    // Only lengths over 1 are cut, keeping the direction: at radius 100, a finger 150 right and
    // 200 up gives (1.5, 2), length 2.5, so (0.6, 0.8).
    if (const float len = glm::length(d); len > 1) d /= len;
    stick_ = d;
    const engine::UiElement& ui = *obj->ui();
    screen_.axes.clear();
    // The look stick turns as fast as the player set it; the knob still shows the finger.
    if (!ui.stick_x.empty()) screen_.axes[ui.stick_x] = d.x * box->gain;
    if (!ui.stick_y.empty()) screen_.axes[ui.stick_y] = d.y * box->gain;
}

void Pointer::release(engine::World& world, const Layout& layout, vec2 pos) {
    if (!held_) return;
    held_ = false;
    world.input().move_pointer(pos);
    if (owner_ == Owner::World) {
        world.input().set_pointer(false, pos);
    } else if (owner_ == Owner::Button) {
        engine::GameObject* obj = element_.get();
        const Box* box = obj ? layout.find(obj) : nullptr;
        if (box && box->contains(pos) && obj->ui()) {
            const engine::ButtonBinding& b = obj->ui()->button;
            auto target = b.target_object.lock();
            // The operation runs inside this condition, once the target proves alive and not
            // removed; a false result counts as a failure too.
            if (!target || target->removed() || !world.call(*target, b.component, b.operation)) {
                ++failed_calls_;
                world.log().warn("button \"" + obj->name() + "\": no operation " + b.component +
                                 "." + b.operation + " on its target");
            }
        }
    }
    clear_element();
}

void Pointer::cancel(engine::World& world) {
    // Only a world press sent set_pointer(true), so only it needs the matching false.
    if (held_ && owner_ == Owner::World)
        world.input().set_pointer(false, world.input().pointer_position());
    held_ = false;
    clear_element();
}

void Pointer::clear_element() {
    // An element that vanished mid-drag keeps the pointer, doing nothing, until it is lifted.
    owner_ = Owner::None;
    element_ = {};
    stick_ = vec2(0);
    screen_.axes.clear();
    screen_.buttons.clear();
}

std::optional<vec2> Pointer::knob(const engine::GameObject* obj) const {
    if (owner_ == Owner::Stick && obj && element_.get() == obj) return stick_;
    return std::nullopt;
}

}  // namespace ui
