/*
 * Passes trigger and collision contacts to the shared enemy_hit without damage amounts, so one
 * counted hit of whatever kind empties the bar. Blood, push and the hurt marker work as they do
 * for e_hit.
 */
#include "game/combat/e_hit1.h"

#include "engine/core/registry.h"
#include "game/combat/e_hit.h"

namespace game {

void e_hit1::reflect(engine::ClassBuilder<e_hit1>& b) {
    b.field("lifebar", &e_hit1::lifebar)
        .field("hurtbar", &e_hit1::hurtbar)
        .field("hit_pos", &e_hit1::hit_pos)
        .field("Player", &e_hit1::Player)
        .required("lifebar")
        .required("hurtbar")
        .required("Player");
}

void e_hit1::contact(engine::GameObject& other, bool stay) {
    enemy_hit(*this, {lifebar.get(), hurtbar.get(), Player.get(), hit_pos, nullptr}, other, stay);
}

void e_hit1::on_trigger_stay(engine::Collider& other) {
    contact(other.object(), true);
}

void e_hit1::on_collision_enter(const engine::Collision& c) {
    // Passing false makes enemy_hit ignore the knife here; it counts through the trigger handler.
    if (c.collider) contact(c.collider->object(), false);
}

}  // namespace game

ZF_COMPONENT(game::e_hit1, "e_hit1");
