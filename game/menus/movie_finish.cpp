#include "game/menus/movie_finish.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"
#include "game/gamestate/win_exit.h"

namespace game {

void movie_finish::reflect(engine::ClassBuilder<movie_finish>& b) {
    b.op("movie_over", &movie_finish::movie_over)
        .op("movie_over2", &movie_finish::movie_over2)
        .op("movie_over3", &movie_finish::movie_over3);
}

void movie_finish::start() {
    object().add_audio();
    // So the win exit below always unlocks the level after the highest one unlocked.
    gameOn::level = world().store().get_int(vocab::key::level);
}

void movie_finish::movie_over() {
    // The same steps as leaving a won level, banking the coins once as the level does.
    win_exit(object(), banked_);
}

void movie_finish::movie_over2() {
    world().time().time_scale = 1;
    world().load_scene(vocab::scene::Levels);
}

void movie_finish::movie_over3() {
    world().time().time_scale = 1;
    world().load_scene(vocab::scene::Home);
}

}  // namespace game

ZF_COMPONENT(game::movie_finish, "movie_finish");
