/*
 * Adds up play time and, past each half second, spawns a drop with this object's position and
 * rotation, so turning the spout aims it.
 */
#include "game/enemies/acidthrough.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kEvery = 0.5f;
}  // namespace

void acidthrough::reflect(engine::ClassBuilder<acidthrough>& b) {
    b.field("tim", &acidthrough::tim);
}

void acidthrough::start() {
    // Starts full, so the first positive dt passes the strict test.
    tim = kEvery;
}

void acidthrough::update() {
    if (!gameOn::play_runs()) return;
    tim += world().dt();
    if (tim > kEvery) {
        tim = 0;
        engine::GameObject& me = object();
        world().spawn(vocab::res::acid, me.position(), me.rotation());
    }
}

}  // namespace game

ZF_COMPONENT(game::acidthrough, "acidthrough");
