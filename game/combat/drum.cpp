/*
 * Compares the tag of the entering collider with four hit tags and explodes on a match; exploded_
 * keeps several entries in one frame to a single blast.
 */
#include "game/combat/drum.h"

#include "engine/core/registry.h"
#include "game/combat/explode.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void drum::reflect(engine::ClassBuilder<drum>&) {}

void drum::on_trigger_enter(engine::Collider& other) {
    const std::string& tag = other.tag();
    if (tag == vocab::tag::phit || tag == vocab::tag::phit2 || tag == vocab::tag::phit3 ||
        tag == vocab::tag::bom)
        explode(*this, vocab::res::Bom1, exploded_);
}

}  // namespace game

ZF_COMPONENT(game::drum, "drum");
