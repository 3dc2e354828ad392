/*
 * Probes ahead each frame and leaves the answer in the x scale of `ray_d`, where it lasts until a
 * later probe changes it.
 */
#include "game/enemies/e_ray.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kReach = 2;
}

void e_ray::reflect(engine::ClassBuilder<e_ray>& b) {
    b.field("ray_d", &e_ray::ray_d).required("ray_d");
}

void e_ray::update() {
    engine::GameObject& me = object();
    ghit = world().physics().raycast(me.position(), me.forward(), kReach);
    // Comes after the cast, so `ghit` is fresh even without a marker.
    if (!ray_d) return;
    if (!ghit) {
        // Only an empty ray reopens the path; moving from a wall to a crate keeps it at 0.
        ray_d->set_local_scale({1, 1, 1});
        return;
    }
    const engine::GameObject& o = *ghit->object;
    if (o.compare_tag(vocab::tag::wall) || o.compare_tag(vocab::tag::ground) ||
        o.compare_tag(vocab::tag::enemyhit))
        ray_d->set_local_scale({0, 1, 1});
    // Anything else (a crate, a prop) leaves the marker as it was.
}

}  // namespace game

ZF_COMPONENT(game::e_ray, "e_ray");
