/*
 * Switches the finish and its message together by comparing the shared saved count with its limit,
 * both of which gameOn::start resets.
 */
#include "game/gamestate/finishcheck.h"

#include "engine/core/registry.h"
#include "game/gamestate/gameOn.h"

namespace game {

void finishcheck::reflect(engine::ClassBuilder<finishcheck>& b) {
    b.field("finishtrig", &finishcheck::finishtrig).field("msgs", &finishcheck::msgs);
}

void finishcheck::show(bool on) {
    if (finishtrig) finishtrig->set_active(on);
    if (msgs) msgs->set_active(on);
}

void finishcheck::start() {
    show(false);
}

void finishcheck::update() {
    // Outside play the last state stays. With a limit of 2, the second person saved reveals both.
    if (gameOn::play_runs()) show(gameOn::people_save >= gameOn::people_lim);
}

}  // namespace game

ZF_COMPONENT(game::finishcheck, "finishcheck");
