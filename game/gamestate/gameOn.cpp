/*
 * Resets the shared level state at start, then on each update turns the shared flags into a screen
 * choice, the position of the controls and the time scale. Buttons and other components mostly
 * just raise or clear flags; the update that follows acts on them. Its blocks run in a fixed order
 * and later ones overwrite the screen chosen by earlier ones, so game over beats play and win
 * beats game over. The chosen panel appears one update later, because the panels are switched
 * before the rules run.
 */
#include "game/gamestate/gameOn.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/levelbar.h"
#include "game/gamestate/vocabulary.h"
#include "game/gamestate/win_exit.h"

namespace game {

namespace {
constexpr int kPanels = 7;
// Panel indices of gameScreen
constexpr int kGameOver = 0, kWin = 1, kPause = 2, kPlay = 3, kSecondChance = 4, kReady = 6;
const engine::vec3 kControlsIn{0, 0, 0};
const engine::vec3 kControlsOut{0, 1000, 0};
constexpr float kChanceSeconds = 5;
// Counted in updates, not seconds, so the real length of the resume delay depends on the frame
// rate.
constexpr float kResumeFrames = 50;
constexpr float kFreezeFrame = 8;
constexpr float kCounterCap = 10;
}  // namespace

void gameOn::reflect(engine::ClassBuilder<gameOn>& b) {
    b.shared("gameon", &gameon)
        .shared("gameWin", &gameWin)
        .shared("gameOver", &gameOver)
        .shared("gamePause", &gamePause)
        .shared("gameStart", &gameStart)
        .shared("re_chance", &re_chance)
        .shared("on_resume", &on_resume)
        .shared("player_num", &player_num)
        .shared("gameScreen", &gameScreen)
        .shared("Sublevel", &Sublevel)
        .shared("level", &level)
        .shared("coins", &coins)
        .shared("dimond", &dimond)
        .shared("life", &life)
        .shared("life_lim", &life_lim)
        .shared("p_speed", &p_speed)
        .shared("score", &score)
        .shared("wave", &wave)
        .shared("bgspeed", &bgspeed)
        .shared("buy_rate", &buy_rate)
        .shared("reset_A", &reset_A)
        .shared("player_crt", &player_crt)
        .shared("current_lev", &current_lev)
        .shared("hurt_tim", &hurt_tim)
        .shared("people_save", &people_save)
        .shared("people_lim", &people_lim)
        .shared("people_dead", &people_dead)
        .shared("zombies_count", &zombies_count)
        .shared("zombies_limit", &zombies_limit)
        .shared("pistol_limit", &pistol_limit)
        .shared("rifel_limit", &rifel_limit)
        .shared("shot_limit", &shot_limit)
        .shared("bom_limit", &bom_limit)
        .shared("shooting", &shooting)
        .shared("gun_unlock", &gun_unlock)
        .shared("carmode", &carmode);
    // Panels and controls belong to one scene and are instance fields, while the state bound above
    // is static and common to all components.
    b.field("panels", &gameOn::panels, kPanels)
        .required("panels")
        .field("control_Screen", &gameOn::control_Screen)
        .required("control_Screen")
        .field("car_mode", &gameOn::car_mode);
    b.op("game_start", &gameOn::game_start)
        .op("game_Pause", &gameOn::game_Pause)
        .op("game_Resume", &gameOn::game_Resume)
        .op("reload", &gameOn::reload)
        .op("next_game", &gameOn::next_game)
        .op("game_home", &gameOn::game_home)
        .op("go_Store", &gameOn::go_Store)
        .op("collect_coins", &gameOn::collect_coins)
        .op("pay", &gameOn::pay);
}

// Level start
void gameOn::start() {
    // The statics survive scene loads, so whatever must not leak from the previous level is set
    // again here.
    pistol_limit = pistol_full;
    rifel_limit = rifle_full;
    shot_limit = 10;
    bom_limit = 3;
    people_save = 0;
    world().time().time_scale = 1;
    coins = 0;
    levelbar::levbar = 0;
    hurt_tim = kChanceSeconds;
    people_dead = 0;
    people_lim = 2;
    object().add_audio();
    gameOver = false;
    gameWin = false;
    gamePause = false;
    gameon = true;
    gameStart = false;
    score = 0;
    p_speed = 50;
    life = 1;
    reset_A = false;
    re_chance = false;
    timA = timB = timC = timD = timE = timG = 0;

    engine::Store& store = world().store();
    // A store without a valid level counts as level 1 and is written back, so later reads of the
    // key get at least 1.
    if (store.get_int(vocab::key::level) < 1) {
        level = 1;
        store.set_int(vocab::key::level, 1);
    } else {
        level = store.get_int(vocab::key::level);
    }
}

// Activates the panel whose index equals gameScreen and deactivates the others. Empty slots are
// skipped, and a list shorter than kPanels ends the loop early.
void gameOn::show_panels() {
    for (i_screen = 0; i_screen < kPanels; ++i_screen) {
        if (i_screen >= static_cast<int>(panels.size())) break;
        if (engine::GameObject* p = panels[i_screen].get()) p->set_active(i_screen == gameScreen);
    }
}

// Moves the controls 1000 units up instead of deactivating them, so their object's active state is
// left alone.
void gameOn::place_controls(bool in_view) {
    if (engine::GameObject* c = control_Screen.get())
        c->set_local_position(in_view ? kControlsIn : kControlsOut);
}

void gameOn::update() {
    engine::Input& in = world().input();
    engine::Time& time = world().time();

    carmode = car_mode;

    const int stored = world().store().get_int(vocab::key::level);
    // Each test that passes overwrites the one before: a stored level of 3 passes three tests and
    // gives 3, and levels above 4 all give 5. A stored 0 leaves the value unchanged.
    if (stored > 0) gun_unlock = 1;
    if (stored > 1) gun_unlock = 2;
    if (stored > 2) gun_unlock = 3;
    if (stored > 3) gun_unlock = 4;
    if (stored > 4) gun_unlock = 5;

    // The panels show what the previous frame's rules chose.
    show_panels();

    if (gameon && !gameStart && !gamePause && !re_chance) {
        gameScreen = kReady;
        place_controls(false);
    }
    if (gameon && gameStart && !gamePause && !re_chance) {
        gameScreen = kPlay;
        place_controls(true);
    }
    // Clearing gameon ends play while the offer is open. Once pay() sets reset_A this block is
    // skipped and the restore below takes over.
    if (re_chance && !reset_A) {
        gameon = false;
        gameScreen = kSecondChance;
        place_controls(false);
    }
    // Second-chance restore: acts on the first frame after the grant, clears it on the third.
    if (reset_A && !gameOver) {
        // Three updates per grant: re_tim 1 restores life, countdown and flags, 2 does nothing, 3
        // drops reset_A and returns the counter to 0 so that the next grant restores again.
        if (re_tim < 10) re_tim += 1;
        if (re_tim == 1) {
            gameon = true;
            gameStart = true;
            gameOver = false;
            gameWin = false;
            gamePause = false;
            re_chance = false;
            life = 1;
            hurt_tim = kChanceSeconds;
        }
        if (re_tim >= 3) {
            reset_A = false;
            re_tim = 0;
        }
    }
    if (gameOver) {
        // Cancels an open offer and a pending restore, so neither can bring the level back after
        // game over.
        re_chance = false;
        gameon = false;
        reset_A = false;
        gameScreen = kGameOver;
        if (timA < kCounterCap) timA += 1;
    }
    if (gameWin) {
        place_controls(false);
        gameon = false;
        gameScreen = kWin;
        if (timB < kCounterCap) timB += 1;
        if (in.key_down(engine::Key::Escape)) win_exit(object(), banked_);
    }
    if (gamePause && gameon) {
        gameScreen = kPause;
        if (timC < kCounterCap) timC += 1;
        // Time freezes on the eighth paused update, not the first. The counter runs on to 10 and
        // stays there, so the equality holds once per pause; leaving the pause sets it back to 0.
        if (timC == kFreezeFrame) time.time_scale = 0;
    }
    if (!gamePause) {
        timC = 0;
        // Pausing reacts to the key's release and resuming, at the end of this method, to its
        // press, so one tap doesn't do both.
        if (in.key_up(engine::Key::Escape)) gamePause = true;
    }
    // Runs after the pause block to override its screen and its freeze while the delay counts.
    // gamePause stays true until update 50, so play_runs() is false until then.
    if (on_resume) {
        timE += 1;
        if (timE == kResumeFrames) {
            gamePause = false;
            timE = 0;
            on_resume = false;
        }
        time.time_scale = 1;
        play_button_sound(object());
        gameScreen = kPlay;
    }
    if (gamePause && gameon && in.key_down(engine::Key::Escape)) on_resume = true;
}

void gameOn::on_application_pause(bool /*paused*/) {
    // The argument is ignored, so this happens for either value. Outside a live level no pause is
    // set.
    if (gameon) gamePause = true;
    if (gameWin) win_exit(object(), banked_);
}

void gameOn::game_start() {
    gameStart = true;
    play_button_sound(object());
}

void gameOn::game_Pause() {
    gamePause = true;
    play_button_sound(object());
}

void gameOn::game_Resume() {
    gamePause = false;
    // update() sets the scale to 0 but restores it only on the on_resume path, so this direct way
    // out of a pause must do it itself.
    world().time().time_scale = 1;
    play_button_sound(object());
}

void gameOn::reload() {
    play_button_sound(object());
    world().load_scene(world().build_index());
    world().time().time_scale = 1;
    gamePause = false;
}

void gameOn::next_game() {
    win_exit(object(), banked_);
}

void gameOn::game_home() {
    world().time().time_scale = 1;
    play_button_sound(object());
    world().load_scene(vocab::scene::Home);
    gamePause = false;
}

void gameOn::go_Store() {
    world().time().time_scale = 1;
    play_button_sound(object());
    gamePause = false;
}

void gameOn::collect_coins() {
    // Spawns the effect only when the level earned coins; the count itself isn't changed here.
    if (coins > 0) world().spawn(vocab::res::coins2, object().position(), object().rotation());
}

void gameOn::pay() {
    // Only requests the second chance; update() carries it out, provided gameOver isn't set.
    reset_A = true;
}

}  // namespace game

ZF_COMPONENT(game::gameOn, "gameOn");
