#pragma once
// The game state of a level and its screen flow. The statics are the shared game state every
// other component reads and writes; they outlive scene changes.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class gameOn : public engine::Component {
public:
    // Full magazines: level start and the ammunition crate refill to these, pickups add up to them.
    static constexpr int pistol_full = 20;
    static constexpr int rifle_full = 100;

    // ---- game state (class-start values)
    inline static bool gameon = false;
    inline static bool gameWin = false;
    inline static bool gameOver = false;
    inline static bool gamePause = false;
    inline static bool gameStart = false;
    inline static bool re_chance = false;
    inline static bool on_resume = false;
    inline static int player_num = 0;
    inline static int gameScreen = 0;
    inline static int Sublevel = 0;
    inline static int level = 1;
    inline static float coins = 0;
    inline static float dimond = 0;
    inline static float life = 0;
    inline static float life_lim = 0.4f;
    inline static int p_speed = 0;
    inline static int score = 0;
    inline static int wave = 0;
    inline static float bgspeed = 5;
    inline static float buy_rate = 1000;
    inline static bool reset_A = false;
    inline static int player_crt = 0;
    inline static float current_lev = 0;
    inline static float hurt_tim = 0;
    inline static int people_save = 0;
    inline static int people_lim = 2;
    inline static int people_dead = 0;
    inline static int zombies_count = 0;
    inline static int zombies_limit = 0;
    inline static int pistol_limit = pistol_full;
    inline static int rifel_limit = rifle_full;
    inline static int shot_limit = 10;
    inline static int bom_limit = 3;
    inline static bool shooting = false;
    inline static int gun_unlock = 0;
    inline static bool carmode = false;

    // Play runs: live, started, not paused, no second-chance offer open.
    static bool play_runs() { return gameon && gameStart && !gamePause && !re_chance; }

    // ---- scene fields
    std::vector<engine::ObjRef> panels;  // exactly seven
    engine::ObjRef control_Screen;
    bool car_mode = false;

    static void reflect(engine::ClassBuilder<gameOn>& b);
    void start() override;
    void update() override;
    void on_application_pause(bool paused) override;

    // Public actions, bound to the level's buttons
    void game_start();
    void game_Pause();
    void game_Resume();
    void reload();
    void next_game();
    void game_home();
    void go_Store();
    void collect_coins();
    void pay();

private:
    int i_screen = 0;
    float timA = 0, timB = 0, timC = 0, timD = 0, timE = 0, timG = 0, re_tim = 0;
    bool banked_ = false;  // this level's coins are in the store already

    void show_panels();
    void place_controls(bool in_view);
};

}  // namespace game
