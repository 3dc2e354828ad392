#include "game/menus/loading.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void loading::reflect(engine::ClassBuilder<loading>& b) {
    reflect_bar(b);
    b.field("lev", &loading::lev);
}

void loading::complete() {
    world().time().time_scale = 1;
    // The stored level stays 0 until the map or a level first stores 1.
    if (world().store().get_int(vocab::key::level) > 0)
        world().load_scene(lev);
    else
        world().load_scene(vocab::scene::movie_1);
}

}  // namespace game

ZF_COMPONENT(game::loading, "loading");
