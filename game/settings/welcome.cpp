/*
 * Tracks which of the first level's lessons have been done and shows the hints still due. update
 * records progress first and sets visibility afterwards, so a hint goes in the same frame as its
 * deed. Entries of done_ are set and not cleared again, and over_ ends the whole thing, with the
 * store keeping that for later runs.
 */
#include "game/settings/welcome.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "engine/store/options.h"
#include "game/combat/shooton.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {

float stock() {
    // One number stands for all that can be picked up. Life is weighted by 100 so that small gains
    // show beside whole counts: 0.5 to 0.75 adds 25.
    return float(gameOn::pistol_limit + gameOn::rifel_limit + gameOn::shot_limit +
                 gameOn::bom_limit) +
           gameOn::life * 100 + gameOn::coins;
}

}  // namespace

void welcome::reflect(engine::ClassBuilder<welcome>& b) {
    b.field("hints", &welcome::hints)
        .field("skip_button", &welcome::skip_button)
        .field("move_x", &welcome::move_x)
        .field("move_y", &welcome::move_y)
        .field("look_x", &welcome::look_x)
        .field("look_y", &welcome::look_y)
        .field("fire", &welcome::fire)
        .op("skip", &welcome::skip);
}

void welcome::start() {
    over_ = world().store().get_int(engine::options::key::welcome) != 0;
    // Sets the hints' visibility at once, without waiting for the first frame's update.
    update();
}

void welcome::update() {
    const engine::Input& in = world().input();
    const bool play = gameOn::play_runs();
    if (!over_ && play) {
        auto moved = [&](const std::string& x, const std::string& y) {
            return std::fabs(in.axis(x)) > 0.2f || std::fabs(in.axis(y)) > 0.2f;
        };
        done_[kMove] = done_[kMove] || moved(move_x, move_y);
        done_[kLook] = done_[kLook] || moved(look_x, look_y);
        done_[kFire] = done_[kFire] || in.button(fire) || shooton::shootOOn;
        const float now = stock();
        // A negative stock_ means there is no reading yet, so the first one cannot count as a
        // pick-up. The comparison is with the frame before, not with the start: 40, 38, 43 counts
        // at 43 although shots were spent between.
        if (stock_ >= 0 && now > stock_) done_[kPickups] = true;
        stock_ = now;
        done_[kFinish] = done_[kFinish] || gameOn::gameWin;
        bool all = true;
        for (bool d : done_) all = all && d;
        if (all) finish();
    }
    // A level that ends (won or lost) has shown what it can.
    if (!over_ && (gameOn::gameWin || gameOn::gameOver)) finish();

    const bool controls_done = done_[kMove] && done_[kLook] && done_[kFire];
    const bool cleared = world().count(vocab::name::enemy) == 0;
    for (int i = 0; i < int(hints.size()) && i < kCount; ++i) {
        engine::GameObject* h = hints[i].get();
        if (!h) continue;
        bool show = !over_ && play && !done_[i];
        // Pick-ups wait until moving, looking and firing are done; the finish also waits until no
        // enemy is left.
        if (i == kPickups) show = show && controls_done;
        if (i == kFinish) show = show && controls_done && cleared;
        if (h->active_self() != show) h->set_active(show);
    }
    if (engine::GameObject* s = skip_button.get()) {
        const bool show = !over_ && play;
        if (s->active_self() != show) s->set_active(show);
    }
}

void welcome::skip() {
    play_button_sound(object());
    finish();
    // Hides the hints and the button within this call, now that over_ is set.
    update();
}

void welcome::finish() {
    over_ = true;
    world().store().set_int(engine::options::key::welcome, 1);
}

}  // namespace game

ZF_COMPONENT(game::welcome, "welcome");
