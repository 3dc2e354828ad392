/*
 * A press ends firing and writes this button's number into the shared selectgun::gun_num, which
 * selectgun works from in its next update.
 */
#include "game/combat/selectgun_onclick.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/combat/selectgun.h"
#include "game/combat/shooton.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void selectgun_onclick::reflect(engine::ClassBuilder<selectgun_onclick>& b) {
    b.field("gunnum", &selectgun_onclick::gunnum);
    b.op("OnClick", &selectgun_onclick::OnClick);
}

void selectgun_onclick::OnClick() {
    // Cleared so that firing does not carry over to the new weapon.
    shooton::shootOOn = false;
    selectgun::gun_num = gunnum;
    world().spawn(vocab::res::reload_sound, object().position(), object().rotation());
}

}  // namespace game

ZF_COMPONENT(game::selectgun_onclick, "selectgun_onclick");
