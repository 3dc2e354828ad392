/*
 * Searches for the enemy by name during play and activates the marker only when none is found, so
 * an enemy appearing later hides it again.
 */
#include "game/gamestate/finishpos.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void finishpos::reflect(engine::ClassBuilder<finishpos>& b) {
    b.field("finish_pos", &finishpos::finish_pos).field("enemy", &finishpos::enemy);
}

void finishpos::update() {
    // While paused or not yet started, the marker stays as it was.
    if (!gameOn::play_runs()) return;
    engine::GameObject* e = world().find(vocab::name::enemy);
    enemy = e ? e->ref() : engine::ObjRef();
    if (finish_pos) finish_pos->set_active(e == nullptr);
}

}  // namespace game

ZF_COMPONENT(game::finishpos, "finishpos");
