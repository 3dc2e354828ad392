/*
 * Turns trigger contacts with wall volumes into one static flag, which caam1 reads to move its
 * camera arm. A short forward ray is also cast each frame, but its result is only stored in `fhit`
 * and has no effect on the flag.
 */
#include "game/player/cam_ray.h"

#include "engine/core/registry.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kReach = 3;
}

void cam_ray::reflect(engine::ClassBuilder<cam_ray>& b) {
    b.shared("wall_hit", &cam_ray::wall_hit);
}

void cam_ray::update() {
    engine::GameObject& me = object();
    fhit = world().physics().raycast(me.position(), me.forward(), kReach);
}

void cam_ray::on_trigger_stay(engine::Collider& other) {
    if (other.tag() == vocab::tag::wall) wall_hit = true;
}

void cam_ray::on_trigger_exit(engine::Collider& other) {
    if (other.tag() == vocab::tag::wall) wall_hit = false;
}

}  // namespace game

ZF_COMPONENT(game::cam_ray, "cam_ray");
