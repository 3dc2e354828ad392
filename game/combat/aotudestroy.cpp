/*
 * Hands its object to the world's delayed destroy once, at start, and keeps no countdown of its
 * own.
 */
#include "game/combat/aotudestroy.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void aotudestroy::reflect(engine::ClassBuilder<aotudestroy>& b) {
    b.field("tim", &aotudestroy::tim);
}

void aotudestroy::start() {
    world().destroy(object(), tim);
}

}  // namespace game

ZF_COMPONENT(game::aotudestroy, "aotudestroy");
