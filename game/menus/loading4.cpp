/*
 * Once the inherited bar is full, requests the running scene again by its build index, raises the
 * shared gameOn::level by one and returns the clock to normal speed.
 */
#include "game/menus/loading4.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

void loading4::reflect(engine::ClassBuilder<loading4>& b) {
    reflect_bar(b);
}

void loading4::complete() {
    world().load_scene(world().build_index());
    gameOn::level += 1;
    world().time().time_scale = 1;
}

}  // namespace game

ZF_COMPONENT(game::loading4, "loading4");
