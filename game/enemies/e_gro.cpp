#include "game/enemies/e_gro.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kReach = 0.5f;
}

void e_gro::update() {
    engine::GameObject& me = object();
    gro = world().physics().raycast(me.position(), -me.up(), kReach);
    // Standing on the player is no footing: the zombie must slide off, not ride the soldier.
    const bool footing = gro && !gro->object->compare_tag(vocab::tag::Player);
    me.set_name(footing ? vocab::name::grotrue : vocab::name::grofalse);
}

}  // namespace game

ZF_COMPONENT(game::e_gro, "e_gro");
