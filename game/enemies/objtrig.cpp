/*
 * Moves an upright prop through engine callbacks: start picks the yaw, update holds it, and ground
 * contact lifts the prop and keeps the flag current.
 */
#include "game/enemies/objtrig.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kFloor = -10;  // fallen out of the level below this height
}  // namespace

void objtrig::reflect(engine::ClassBuilder<objtrig>& b) {
    b.field("gro", &objtrig::gro);
}

void objtrig::start() {
    object().set_euler({0, static_cast<float>(world().random().range(0, 360)), 0});
}

void objtrig::update() {
    engine::GameObject& me = object();
    // Only the yaw is carried over, so any tilt gained since the last frame is undone.
    me.set_euler({0, me.euler().y, 0});
    if (me.position().y < kFloor) world().destroy(me);
}

void objtrig::on_trigger_stay(engine::Collider& other) {
    if (!other.object().compare_tag(vocab::tag::ground)) return;
    object().translate({0, world().dt(), 0}, engine::Space::Self);
    gro = true;
}

// Leaving any trigger clears the flag; if ground still overlaps, the next stay callback sets it
// again.
void objtrig::on_trigger_exit(engine::Collider&) {
    gro = false;
}

void objtrig::on_collision_stay(const engine::Collision& c) {
    if (c.object && c.object->compare_tag(vocab::tag::ground)) gro = true;
}

void objtrig::on_collision_exit(const engine::Collision&) {
    gro = false;
}

}  // namespace game

ZF_COMPONENT(game::objtrig, "objtrig");
