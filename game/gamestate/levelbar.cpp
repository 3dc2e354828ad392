/*
 * Draws the shared fill as the bar's horizontal scale and then raises it by elapsed time, but only
 * in a started level without an open second-chance offer.
 */
#include "game/gamestate/levelbar.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

namespace {
constexpr float kFillPerSecond = 0.05f;
}

void levelbar::reflect(engine::ClassBuilder<levelbar>& b) {
    b.shared("levbar", &levelbar::levbar)
        .field("level_bar", &levelbar::level_bar)
        .required("level_bar");
}

void levelbar::start() {
    if (engine::GameObject* bar = level_bar.get()) bar->set_local_scale({0, 1, 1});
    levbar = 0;
}

void levelbar::update() {
    if (!gameOn::gameon || !gameOn::gameStart || gameOn::re_chance) return;
    engine::GameObject* bar = level_bar.get();
    if (!bar) return;
    bar->set_local_scale({levbar, 1, 1});
    // The new fill is drawn on the next update. Growth stops once the drawn scale reaches 1.
    if (bar->local_scale().x < 1) levbar += world().dt() * kFillPerSecond;
}

}  // namespace game

ZF_COMPONENT(game::levelbar, "levelbar");
