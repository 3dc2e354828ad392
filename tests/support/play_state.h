#pragma once
// The game state of a level in running play, for tests of components gated on it.
#include "game/gamestate/gameOn.h"

namespace testsupport {

// Live, started, not paused, no second-chance offer open.
inline void start_play() {
    game::gameOn::gameon = true;
    game::gameOn::gameStart = true;
    game::gameOn::gamePause = false;
    game::gameOn::re_chance = false;
}

}  // namespace testsupport
