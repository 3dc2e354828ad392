/*
 * Once the inherited bar is full, raises the shared gameOn::gameStart flag, hides the `gamestart`
 * object if there is one and returns the clock to normal speed.
 */
#include "game/menus/loading2.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

void loading2::reflect(engine::ClassBuilder<loading2>& b) {
    reflect_bar(b);
    b.field("gamestart", &loading2::gamestart);
}

void loading2::complete() {
    gameOn::gameStart = true;
    if (engine::GameObject* g = gamestart.get()) g->set_active(false);
    world().time().time_scale = 1;
}

}  // namespace game

ZF_COMPONENT(game::loading2, "loading2");
