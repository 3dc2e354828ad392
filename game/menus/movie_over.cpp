/*
 * Offers one bindable operation that requests the scene named in `lev`; it does not touch the
 * store or the time scale itself.
 */
#include "game/menus/movie_over.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void movie_over::reflect(engine::ClassBuilder<movie_over>& b) {
    b.field("lev", &movie_over::lev);
    b.op("go_lev", &movie_over::go_lev);
}

void movie_over::go_lev() {
    world().load_scene(lev);
}

}  // namespace game

ZF_COMPONENT(game::movie_over, "movie_over");
