/*
 * Once the inherited bar is full, requests the scene named in `lev` and returns the clock to
 * normal speed.
 */
#include "game/menus/loading1.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void loading1::reflect(engine::ClassBuilder<loading1>& b) {
    reflect_bar(b);
    b.field("lev", &loading1::lev);
}

void loading1::complete() {
    world().load_scene(lev);
    world().time().time_scale = 1;
}

}  // namespace game

ZF_COMPONENT(game::loading1, "loading1");
