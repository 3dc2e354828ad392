/*
 * Scales the rate by the step's seconds: dir.y of 90 turns 1.8 degrees in 0.02 s.
 */
#include "game/enemies/roll1.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void roll1::reflect(engine::ClassBuilder<roll1>& b) {
    b.field("dir", &roll1::dir);
}

void roll1::update() {
    object().rotate(dir * world().dt(), engine::Space::Self);
}

}  // namespace game

ZF_COMPONENT(game::roll1, "roll1");
