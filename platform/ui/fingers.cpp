/*
 * Routes each touch to a Pointer of its own and merges what they report. down adds an entry to
 * fingers_, move and up find it by id, and up or cancel removes it. At most one entry is primary;
 * the others run through as_secondary, which puts the input's pointer position back afterwards.
 */
#include "platform/ui/fingers.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "platform/ui/layout.h"

namespace ui {

using engine::vec2;

Fingers::Finger* Fingers::find(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

template <class F>
void Fingers::as_secondary(engine::World& world, F&& op) {
    // The operation may move the shared pointer, so its position is saved first and restored
    // after.
    const vec2 kept = world.input().pointer_position();
    op();
    world.input().move_pointer(kept);
}

void Fingers::down(engine::World& world, const Layout& layout, int id, vec2 pos) {
    // The old press is released first, at the new position, so an id never has two entries.
    if (find(id)) up(world, layout, id, pos);  // a down we never saw lifted
    // Primary is decided only on the way down. If finger 1 lifts while 2 is held, 2 stays
    // secondary and the next finger down becomes primary.
    const bool primary =
        std::none_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.primary; });
    // A refused finger is not stored, so its later move and up find nothing and do nothing.
    if (!primary && !layout.interactive_at(pos)) return;  // a second finger on the world
    fingers_.push_back({id, primary, Pointer()});
    // Taken after push_back, which may move the vector's elements.
    Finger& f = fingers_.back();
    if (primary)
        f.pointer.press(world, layout, pos);
    else
        as_secondary(world, [&] { f.pointer.press(world, layout, pos); });
}

void Fingers::move(engine::World& world, const Layout& layout, int id, vec2 pos) {
    Finger* f = find(id);
    if (!f) return;
    if (f->primary)
        f->pointer.move(world, layout, pos);
    else
        as_secondary(world, [&] { f->pointer.move(world, layout, pos); });
}

void Fingers::up(engine::World& world, const Layout& layout, int id, vec2 pos) {
    Finger* f = find(id);
    if (!f) return;
    if (f->primary)
        f->pointer.release(world, layout, pos);
    else
        as_secondary(world, [&] { f->pointer.release(world, layout, pos); });
    // The pointer difference gives the index to erase. `f` must not be used afterwards, as later
    // entries shift down.
    fingers_.erase(fingers_.begin() + (f - fingers_.data()));
}

void Fingers::cancel(engine::World& world) {
    for (auto& f : fingers_) {
        if (f.primary)
            f.pointer.cancel(world);
        else
            as_secondary(world, [&] { f.pointer.cancel(world); });
    }
    fingers_.clear();
}

ScreenControls Fingers::screen() const {
    ScreenControls all;
    for (const auto& f : fingers_) {
        // If two fingers report the same axis, the one that came down later wins; buttons form a
        // union.
        for (const auto& [name, v] : f.pointer.screen().axes) all.axes[name] = v;
        all.buttons.insert(f.pointer.screen().buttons.begin(), f.pointer.screen().buttons.end());
    }
    return all;
}

std::optional<vec2> Fingers::knob(const engine::GameObject* stick) const {
    for (const auto& f : fingers_)
        if (auto k = f.pointer.knob(stick)) return k;
    return std::nullopt;
}

bool Fingers::pressing(const engine::GameObject* obj) const {
    return std::any_of(fingers_.begin(), fingers_.end(),
                       [obj](const Finger& f) { return f.pointer.pressing(obj); });
}

const Pointer& Fingers::primary() const {
    for (const auto& f : fingers_)
        if (f.primary) return f.pointer;
    // Returning the idle pointer spares callers a null check.
    return idle_;
}

std::optional<int> Fingers::primary_id() const {
    for (const auto& f : fingers_)
        if (f.primary) return f.id;
    return std::nullopt;
}

}  // namespace ui
