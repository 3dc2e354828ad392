/*
 * Ends a pause on lift by resetting three things together, since clearing the flag alone would
 * leave time scale and sound unchanged.
 */
#include "game/gamestate/resume.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

void resume::reflect(engine::ClassBuilder<resume>&) {}

void resume::on_pointer_up() {
    world().time().time_scale = 1;
    world().audio().paused = false;
    gameOn::gamePause = false;
}

}  // namespace game

ZF_COMPONENT(game::resume, "resume");
