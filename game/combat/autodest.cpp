/*
 * Needs no update: start passes the object and its delay to the world's destroy, once.
 */
#include "game/combat/autodest.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void autodest::reflect(engine::ClassBuilder<autodest>& b) {
    b.field("tim", &autodest::tim);
}

void autodest::start() {
    world().destroy(object(), tim);
}

}  // namespace game

ZF_COMPONENT(game::autodest, "autodest");
