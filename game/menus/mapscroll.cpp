/*
 * Moves its object by two stick axes each frame, then pulls the position back inside a rectangle
 * centred on the origin. The step is scaled by the frame time, so the speed does not depend on the
 * frame rate.
 */
#include "game/menus/mapscroll.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float kSpeed = 10;
}

void mapscroll::reflect(engine::ClassBuilder<mapscroll>& b) {
    b.field("xa", &mapscroll::xa)
        .field("ya", &mapscroll::ya)
        .field("joyx", &mapscroll::joyx)
        .field("joyy", &mapscroll::joyy)
        .field("joy_x", &mapscroll::joy_x)
        .field("joy_y", &mapscroll::joy_y);
}

void mapscroll::update() {
    engine::GameObject& o = object();
    joy_x = world().input().axis(joyx);
    joy_y = world().input().axis(joyy);
    const float dt = world().dt();
    o.translate({joy_x * kSpeed * dt, joy_y * kSpeed * dt, 0}, engine::Space::Self);
    // Each test reads what the one before left; a clamp also puts z back to 0.
    engine::vec3 p = o.position();
    // With xa at 8, a step that ends at x 8.3 is put back to 8 while y is kept.
    if (p.x > xa) o.set_position({xa, p.y, 0});
    p = o.position();
    if (p.x < -xa) o.set_position({-xa, p.y, 0});
    p = o.position();
    if (p.y > ya) o.set_position({p.x, ya, 0});
    p = o.position();
    if (p.y < -ya) o.set_position({p.x, -ya, 0});
}

}  // namespace game

ZF_COMPONENT(game::mapscroll, "mapscroll");
