/*
 * Casts a ray along the object's forward axis and moves the marker to the hit point, or to the far
 * point when nothing is hit. The range is static, so one value serves all ray_hit components.
 */
#include "game/combat/ray_hit.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void ray_hit::reflect(engine::ClassBuilder<ray_hit>& b) {
    b.field("target", &ray_hit::target)
        .field("dummy_pos", &ray_hit::dummy_pos)
        .field("tar_png", &ray_hit::tar_png);
    b.required("dummy_pos");
    b.shared("shoot_range", &ray_hit::shoot_range);
}

void ray_hit::update() {
    engine::GameObject* far = dummy_pos.get();
    // Placed before the marker reads its position below, so a changed range shows in the same
    // frame.
    if (far) far->set_local_position({0, 0, shoot_range});
    engine::GameObject& me = object();
    fhit = world().physics().raycast(me.position(), me.forward(), shoot_range);
    engine::GameObject* marker = target.get();
    if (!marker) return;
    if (fhit)
        marker->set_position(fhit->point);
    else if (far)
        marker->set_position(far->position());
}

}  // namespace game

ZF_COMPONENT(game::ray_hit, "ray_hit");
