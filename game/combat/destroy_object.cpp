/*
 * Swaps a prop for a blast when an object with the player's name collides with it; burst_ lets
 * only the first such contact through.
 */
#include "game/combat/destroy_object.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void destroy_object::reflect(engine::ClassBuilder<destroy_object>&) {}

void destroy_object::on_collision_enter(const engine::Collision& c) {
    if (burst_ || !c.object || c.object->name() != vocab::name::Player) return;
    burst_ = true;
    engine::GameObject& me = object();
    world().destroy(me);
    world().spawn(vocab::res::blast, me.position(), me.rotation());
    // Done last, so the blast has already taken the prop's position and rotation.
    me.set_parent(nullptr);
}

}  // namespace game

ZF_COMPONENT(game::destroy_object, "destroy_object");
