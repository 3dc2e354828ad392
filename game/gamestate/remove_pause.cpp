/*
 * Polls the shared gamePause flag and destroys its own object once that is false, so each pause
 * needs a new object.
 */
#include "game/gamestate/remove_pause.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

void remove_pause::reflect(engine::ClassBuilder<remove_pause>&) {}

void remove_pause::update() {
    if (!gameOn::gamePause) world().destroy(object());
}

}  // namespace game

ZF_COMPONENT(game::remove_pause, "remove_pause");
