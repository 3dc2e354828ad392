/*
 * Once the inherited bar is full, requests the running scene again by its build index and returns
 * the clock to normal speed.
 */
#include "game/menus/loading3.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void loading3::reflect(engine::ClassBuilder<loading3>& b) {
    reflect_bar(b);
}

void loading3::complete() {
    world().load_scene(world().build_index());
    world().time().time_scale = 1;
}

}  // namespace game

ZF_COMPONENT(game::loading3, "loading3");
