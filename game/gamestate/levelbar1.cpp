/*
 * Takes its value from the shared sub-level once at start and applies it as the bar's horizontal
 * scale on each update.
 */
#include "game/gamestate/levelbar1.h"

#include "engine/core/registry.h"
#include "game/gamestate/gameOn.h"

namespace game {

void levelbar1::reflect(engine::ClassBuilder<levelbar1>& b) {
    b.field("level_bar", &levelbar1::level_bar)
        .required("level_bar")
        .field("sublev", &levelbar1::sublev);
}

void levelbar1::start() {
    // A sub-level of 3 gives a scale of 6.
    sublev = 2 * gameOn::Sublevel;
    update();
}

void levelbar1::update() {
    if (engine::GameObject* bar = level_bar.get())
        bar->set_local_scale({static_cast<float>(sublev), 1, 1});
}

}  // namespace game

ZF_COMPONENT(game::levelbar1, "levelbar1");
