/*
 * Raises the shared gamePause flag while Escape is down and never lowers it; resume does that from
 * its own button.
 */
#include "game/gamestate/pause.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

void pause::reflect(engine::ClassBuilder<pause>&) {}

void pause::update() {
    if (world().input().key(engine::Key::Escape)) gameOn::gamePause = true;
}

}  // namespace game

ZF_COMPONENT(game::pause, "pause");
