/*
 * Sets the shared start flag that gameOn::update reads to move from the ready screen to play, then
 * deactivates its own object.
 */
#include "game/gamestate/gameStart.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

void gameStart::reflect(engine::ClassBuilder<gameStart>& b) {
    b.op("gameStart_button", &gameStart::gameStart_button);
}

void gameStart::start() {
    // Play needs running time, and a pause sets the scale to 0.
    world().time().time_scale = 1;
}

void gameStart::gameStart_button() {
    gameOn::gameStart = true;
    object().set_active(false);
}

}  // namespace game

ZF_COMPONENT(game::gameStart, "gameStart");
