#pragma once
// A level's result: its play time, kills and stars, decided the moment the level is won (before
// the win panel shows), kept as the level's best in the store and written on the win panel.
//
// Stars: one for the win, one for finishing with half life or more without a second chance, one
// for a time within the level's par. Placed in our level scenes only: a scene without it leaves
// `star_i` as the game state has it.
#include <string>

#include "engine/core/registry.h"
#include "engine/scene/component.h"

namespace game {

// Stars for a win. `life` is the life left, `second_chance` whether one was granted in the level,
// `par` 0 for a level without a par.
int stars_for(float life, bool second_chance, float seconds, float par);
// 83.4 s -> "1:23.4".
std::string clock_text(float seconds);

class level_result : public engine::Component {
public:
    inline static int kills = 0;           // zombies killed since the level started
    inline static bool movie_won = false;  // the finish went straight to the level's cut-scene

    int levelnumber = 0;  // the level whose best is kept; 0: the game state's level
    float par = 0;        // seconds; 0 gives no time star
    engine::TextRef time_text, kills_text, coins_text, best_text, rules_text;

    float seconds = 0;  // play time, frozen at the win
    int stars = 0;
    bool second_chance = false;
    bool decided = false;

    static void reflect(engine::ClassBuilder<level_result>& b);
    void start() override;
    void update() override;

private:
    float best_ = 0;  // best time after this win
    bool new_best_ = false;
    bool life_star_ = false, time_star_ = false;

    void decide();
    void show();
};

}  // namespace game
