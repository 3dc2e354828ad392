/*
 * Times the level while play runs, and on the first update that sees a win it rates the run once
 * and freezes the result. From then on each update only rewrites the labels. The star count goes
 * to stars_count through its shared static, and the best stars and best time are kept in the store
 * under separate keys, so they may come from different runs.
 */
#include "game/gamestate/level_result.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/format.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/stars_count.h"
#include "game/progress/progress_keys.h"

namespace game {

namespace {
// Blows of 0.1 in float arithmetic leave 0.49999991 after five of them: the player has lost half
// the bar, so half life counts within this slack (far below any real hit).
constexpr float kHalfLife = 0.5f;
constexpr float kHalfSlack = 1e-5f;

void put(const engine::TextRef& t, const std::string& s) {
    if (engine::GameObject* o = t.get()) engine::set_text(*o, s);
}
}  // namespace

// Returns 1 to 3. With life 0.5, no second chance, 50 seconds and a par of 60 it gives 3; the same
// run with a second chance gives 2.
int stars_for(float life, bool second_chance, float seconds, float par) {
    int n = 1;
    if (!second_chance && life >= kHalfLife - kHalfSlack) ++n;
    if (par > 0 && seconds <= par) ++n;
    return n;
}

std::string clock_text(float seconds) {
    // Rounding to whole tenths before splitting lets the carry reach the minutes: 59.96 becomes
    // 600 tenths and prints 1:00.0. Negative input counts as 0.
    const int tenths = static_cast<int>(std::lround(std::max(0.0f, seconds) * 10));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return buf;
}

void level_result::reflect(engine::ClassBuilder<level_result>& b) {
    b.shared("kills", &kills).shared("movie_won", &movie_won);
    b.field("levelnumber", &level_result::levelnumber)
        .field("par", &level_result::par)
        .field("time_text", &level_result::time_text)
        .field("kills_text", &level_result::kills_text)
        .field("coins_text", &level_result::coins_text)
        .field("best_text", &level_result::best_text)
        .field("rules_text", &level_result::rules_text)
        .field("seconds", &level_result::seconds)
        .field("stars", &level_result::stars)
        .field("second_chance", &level_result::second_chance)
        .field("decided", &level_result::decided);
}

void level_result::start() {
    kills = 0;
    movie_won = false;
    stars_count::star_i = 0;  // a new level shows no stars of the last one
    seconds = 0;
    stars = 0;
    second_chance = false;
    decided = false;
}

void level_result::update() {
    if (!decided && (gameOn::gameWin || movie_won)) decide();
    if (decided) {
        show();
        return;
    }
    // Stays set for the rest of the level, because gameOn clears both flags again after the
    // restore.
    if (gameOn::re_chance || gameOn::reset_A) second_chance = true;
    if (gameOn::play_runs()) seconds += world().dt();
}

void level_result::decide() {
    decided = true;
    stars = stars_for(gameOn::life, second_chance, seconds, par);
    stars_count::star_i = stars;
    // A time and par of 0 rule out the time star, so 2 can only mean the life star. The next line
    // rules out the life star in the same way.
    life_star_ = stars_for(gameOn::life, second_chance, 0, 0) == 2;
    time_star_ = stars_for(0, true, seconds, par) == 2;

    engine::Store& store = world().store();
    const int level = levelnumber > 0 ? levelnumber : gameOn::level;
    const std::string sk = progress::best_stars_key(level), tk = progress::best_time_key(level);
    if (stars > store.get_int(sk)) store.set_int(sk, stars);
    const float best = store.get_float(tk);
    // A stored time of 0 or less means no best yet, so a first win always sets one.
    new_best_ = best <= 0 || seconds < best;
    if (new_best_) store.set_float(tk, seconds);
    best_ = new_best_ ? seconds : best;
}

void level_result::show() {
    std::string t = "TIME " + clock_text(seconds);
    if (par > 0) t += "   PAR " + clock_text(par);
    put(time_text, t);
    put(kills_text, "KILLS " + int_text(kills));
    put(coins_text, "COINS +" + float_text(gameOn::coins));
    put(rules_text, std::string("WIN +1     HALF LIFE +") + (life_star_ ? "1" : "0") +
                        "     UNDER PAR +" + (time_star_ ? "1" : "0"));
    put(best_text, (new_best_ ? "NEW BEST " : "BEST ") + clock_text(best_));
}

}  // namespace game

ZF_COMPONENT(game::level_result, "level_result");
