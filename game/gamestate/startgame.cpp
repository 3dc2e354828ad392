/*
 * A press raises the shared gameStart flag, which is not lowered here, and then deactivates the
 * button's own object.
 */
#include "game/gamestate/startgame.h"

#include "engine/core/registry.h"
#include "game/gamestate/gameOn.h"

namespace game {

void startgame::reflect(engine::ClassBuilder<startgame>&) {}

void startgame::on_pointer_down() {
    gameOn::gameStart = true;
    object().set_active(false);
}

}  // namespace game

ZF_COMPONENT(game::startgame, "startgame");
