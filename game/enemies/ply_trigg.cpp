/*
 * Turns the pivot only from the stay callback, so it keeps its last direction when nothing
 * matches.
 */
#include "game/enemies/ply_trigg.h"

#include "engine/core/registry.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void ply_trigg::reflect(engine::ClassBuilder<ply_trigg>& b) {
    b.field("lookA", &ply_trigg::lookA)
        .field("player_in", &ply_trigg::player_in)
        .field("timD", &ply_trigg::timD)
        .required("lookA");
}

void ply_trigg::on_trigger_stay(engine::Collider& other) {
    // zombie::rename changes this name on death or a blocked path, which ends the tracking.
    if (lookA && other.object().name() == vocab::name::enemyhit)
        lookA->look_at(other.object().position());
}

}  // namespace game

ZF_COMPONENT(game::ply_trigg, "ply_trigg");
