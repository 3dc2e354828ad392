/*
 * Zeroes the shared countdown hurt_tim, but only while a second chance is on offer and neither
 * gameOver nor reset_A is set.
 */
#include "game/settings/chance_no.h"

#include "engine/core/registry.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/gameOn.h"

namespace game {

void chance_no::reflect(engine::ClassBuilder<chance_no>& b) {
    b.op("no_thanks", &chance_no::no_thanks);
}

void chance_no::no_thanks() {
    if (!gameOn::re_chance || gameOn::gameOver || gameOn::reset_A) return;
    gameOn::hurt_tim = 0;
    play_button_sound(object());
}

}  // namespace game

ZF_COMPONENT(game::chance_no, "chance_no");
