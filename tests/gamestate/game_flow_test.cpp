// The level's state machine: level start, panels, pause and resume, second chance, win exit.
#include <optional>

#include "game/gamestate/levelbar.h"
#include "game/gamestate/vocabulary.h"
#include "level_fixture.h"

using namespace gstest;
namespace key = game::vocab::key;

// Steps a loaded level frame by frame and checks the gameOn statics, the store, the shown panel,
// the time scale and the scene name. A typical test loads scene "t", calls start_playing, then
// sets statics, calls an action or moves the Escape key, and advances frames before it looks at
// the panel, which follows the state with a delay. Checks made straight after a call cover what
// the action does at once; scene changes are checked after a further frame. Tables that use the
// fixture's world call SetUp again per row, so no row inherits the statics or store of the one
// before.
struct StoredLevelCase {
    std::optional<int> stored;
    int level, stored_after, gun_unlock;
};

TEST_F(LevelTest, LevelStartResetsTheStateAndTakesTheStoredLevel) {
    // A missing or negative stored level becomes 1 and is written back as 1. The last row shows
    // that the weapon unlock is capped while the level is not: a stored 7 gives level 7 but
    // gun_unlock 5.
    const StoredLevelCase cases[] = {
        {std::nullopt, 1, 1, 1},
        {-3, 1, 1, 1},
        {1, 1, 1, 1},
        {2, 2, 2, 2},
        {4, 4, 4, 4},
        {5, 5, 5, 5},
        {7, 7, 7, 5},
    };
    for (const auto& c : cases) {
        // This must come before the store is filled and the statics are dirtied below, since it
        // replaces the world and resets the statics.
        SetUp();
        SCOPED_TRACE(c.stored ? *c.stored : 0);
        if (c.stored) w->store().set_int(key::level, *c.stored);
        // What a previous level may have left behind.
        gameOn::life = 0.2f, gameOn::hurt_tim = -0.1f, gameOn::coins = 40;
        gameOn::pistol_limit = 0, gameOn::rifel_limit = 3, gameOn::shot_limit = 0,
        gameOn::bom_limit = 9;
        // These flags contradict one another on purpose: level start has to clear the lot,
        // whichever way the previous level ended.
        gameOn::gameWin = gameOn::gameOver = gameOn::gamePause = gameOn::gameStart = true;
        gameOn::reset_A = gameOn::re_chance = true;
        gameOn::people_save = 4, gameOn::people_lim = 0, gameOn::score = 7;
        game::levelbar::levbar = 0.7f;
        // Panel 1 differs from the start panel 6, so the checks below can tell the old choice from
        // the new one.
        gameOn::gameScreen = 1;
        // A level left while paused would hand over a stopped clock; the first frame has to set it
        // back to 1.
        w->time().time_scale = 0;
        load();
        frame();
        EXPECT_EQ(gameOn::level, c.level);
        EXPECT_EQ(w->store().get_int(key::level), c.stored_after);
        EXPECT_EQ(gameOn::gun_unlock, c.gun_unlock);
        EXPECT_EQ(gameOn::life, 1.0f);
        EXPECT_EQ(gameOn::hurt_tim, 5.0f);
        EXPECT_EQ(gameOn::coins, 0.0f);
        EXPECT_EQ(game::levelbar::levbar, 0.0f);
        EXPECT_EQ(gameOn::pistol_limit, 20);
        EXPECT_EQ(gameOn::rifel_limit, 100);
        EXPECT_EQ(gameOn::shot_limit, 10);
        EXPECT_EQ(gameOn::bom_limit, 3);
        EXPECT_EQ(gameOn::people_save, 0);
        EXPECT_EQ(gameOn::people_lim, 2);
        EXPECT_EQ(gameOn::p_speed, 50);
        EXPECT_EQ(gameOn::score, 0);
        EXPECT_TRUE(gameOn::gameon);
        EXPECT_FALSE(gameOn::gameWin || gameOn::gameOver || gameOn::gamePause ||
                     gameOn::gameStart || gameOn::reset_A || gameOn::re_chance);
        EXPECT_EQ(time_scale(), 1.0f);
        // The first frame still shows what the previous scene chose; the start panel follows.
        EXPECT_EQ(shown(), 1);
        frame();
        EXPECT_EQ(shown(), 6);
        EXPECT_TRUE(controls_out_of_view());
    }
}

TEST_F(LevelTest, StoredLevelIsReadAgainEveryFrameForTheUnlockedWeapons) {
    load();
    frame();
    EXPECT_EQ(gameOn::gun_unlock, 1);
    // Written while the level runs, so the new unlock of 3 can come only from a read after level
    // start.
    w->store().set_int(key::level, 3);
    frame();
    EXPECT_EQ(gameOn::gun_unlock, 3);
    w->store().delete_all();  // 0 or less keeps the last value
    frame();
    EXPECT_EQ(gameOn::gun_unlock, 3);
}

TEST_F(LevelTest, CarModeIsCopiedEachFrame) {
    // The field has to be in the scene data before the load, so this test does by hand what load()
    // does. With nothing placed ahead of it, the gameOn object is objects[0].
    auto scene = level_scene();
    scene["objects"][0]["components"][0]["fields"]["car_mode"] = true;
    content->add_scene("t", scene);
    w->load_scene_now("t");
    bind();
    frame();
    EXPECT_TRUE(gameOn::carmode);
}

// The set functions are lambdas without captures, which is what lets them convert to plain
// function pointers; they can still change the state because the gameOn members are static.
struct ScreenCase {
    const char* state;
    void (*set)();
    int panel;
    bool controls_in;
};

TEST_F(LevelTest, EachStateShowsItsPanel) {
    // The last row fixes the priority: with both flags set, the win panel 1 is shown and not the
    // game over panel 0. The controls stay in view when paused or after game over, and leave for
    // the other panels outside play.
    const ScreenCase cases[] = {
        {"ready", [] { gameOn::gameStart = false; }, 6, false},
        {"play", [] {}, 3, true},
        {"paused", [] { gameOn::gamePause = true; }, 2, true},
        {"second-chance offer", [] { gameOn::re_chance = true; }, 4, false},
        {"game over", [] { gameOn::gameOver = true; }, 0, true},
        {"won", [] { gameOn::gameWin = true; }, 1, false},
        {"lost and won", [] { gameOn::gameOver = gameOn::gameWin = true; }, 1, false},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.state);
        load();
        start_playing();
        c.set();
        frames(5);
        EXPECT_EQ(shown(), c.panel);
        EXPECT_EQ(controls_in_view(), c.controls_in);
        // Both directions are checked because a control panel at some third position would make
        // both helpers return false.
        EXPECT_EQ(controls_out_of_view(), !c.controls_in);
    }
}

// The pause starts when the key comes up, not when it goes down. The flag is set in frame N
// itself, the panel changes from 3 to 2 at N+2, and time stops only at N+8, so the pause panel has
// several frames of running time first.
TEST_F(LevelTest, EscapeReleasedDuringPlayPausesThenFreezesTime) {
    load();
    start_playing();
    escape(true);
    frame();
    escape(false);
    frame();  // N: the key comes up
    // The frame number of N, kept so that a failure is traced as an offset: 1 stands for N+1.
    const auto n = w->time().frame;
    EXPECT_TRUE(gameOn::gamePause);
    struct Row {
        int panel;
        float scale;
    };
    // Frames N+1 .. N+9
    const Row rows[] = {{3, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 0}, {2, 0}};
    for (const auto& r : rows) {
        frame();
        SCOPED_TRACE(w->time().frame - n);
        EXPECT_EQ(shown(), r.panel);
        EXPECT_EQ(time_scale(), r.scale);
    }
}

// Resuming is a countdown over frames, not an instant switch. The time scale is back at 1 from the
// first frame after M, while gamePause and on_resume stay true through frame 49 and clear in frame
// 50.
TEST_F(LevelTest, EscapePressedWhilePausedResumesOverFiftyFrames) {
    load();
    start_playing();
    call("game_Pause");
    // Ten frames outlast the delay between the pause flag and the stopped clock, which the asserts
    // below rely on.
    frames(10);
    ASSERT_EQ(time_scale(), 0.0f);
    ASSERT_EQ(shown(), 2);
    escape(true);
    frame();  // M: the key goes down
    escape(false);
    EXPECT_TRUE(gameOn::on_resume);
    int plays = sound_plays();
    for (int k = 1; k <= 52; ++k) {
        frame();
        SCOPED_TRACE(k);
        // The sound limit is one frame later than the flag limit: frame 50 still restarts the
        // sound and also clears both flags, so sound uses k <= 50 and the flags k < 50.
        const bool resuming = k <= 50;
        EXPECT_EQ(sound_plays(), plays + (resuming ? 1 : 0));  // restarted each frame
        // Moving the base forward makes the check above count the plays of a single frame.
        plays = sound_plays();
        EXPECT_EQ(time_scale(), 1.0f);
        EXPECT_EQ(gameOn::gamePause, k < 50);
        EXPECT_EQ(gameOn::on_resume, k < 50);
        // The panel lags one frame behind, so k = 1 is left out. From k = 2 the play panel shows
        // although gamePause is still true until frame 50.
        if (k >= 2) {
            EXPECT_EQ(shown(), 3);
        }
    }
    // The key came up at M+1 while still paused: that does not pause again.
    EXPECT_FALSE(gameOn::gamePause);
}

// The engine steps components in creation order, so the pause object placed ahead of or behind
// the gameOn object runs first or second in the frame the key goes down.
TEST_F(LevelTest, EscapeDownDuringPlayWithThePauseComponentDependsOnTheOrder) {
    struct Case {
        bool pause_first;
        bool resume_started;
        bool paused_after;
    };
    // With the pause object first, gameOn finds the game already paused when it sees the key go
    // down and starts a resume. With gameOn first, the pause is set after its step, no resume
    // starts and the game stays paused.
    const Case cases[] = {{true, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.pause_first ? "pause first" : "gameOn first");
        json p = json::array({component_obj("pauser", "pause")});
        // The first argument of load() goes ahead of the gameOn object and the second behind it,
        // which sets the step order under test.
        c.pause_first ? load(p) : load(json::array(), p);
        start_playing();
        escape(true);
        frame();  // the key goes down: paused in the first frame of the hold
        EXPECT_TRUE(gameOn::gamePause);
        EXPECT_EQ(gameOn::on_resume, c.resume_started);
        escape(false);
        // Sixty frames are more than the fifty a resume takes, so a resume that has started is
        // finished by now.
        frames(60);
        EXPECT_EQ(gameOn::gamePause, c.paused_after);
        EXPECT_EQ(shown(), c.paused_after ? 2 : 3);
    }
}

// The pause object is placed behind gameOn, the order in which the first key-down frame does not
// begin a resume.
TEST_F(LevelTest, HoldingEscapePausesEveryFrameAndReleasingDoesNotResume) {
    load(json::array(), json::array({component_obj("pauser", "pause")}));
    start_playing();
    escape(true);
    frame();
    EXPECT_TRUE(gameOn::gamePause);
    for (int i = 0; i < 5; ++i) {
        gameOn::gamePause = false;  // a resume from elsewhere lasts only until the next frame
        frame();
        EXPECT_TRUE(gameOn::gamePause);
    }
    escape(false);
    // Long enough for a fifty-frame resume to show itself if the release had started one.
    frames(60);
    EXPECT_TRUE(gameOn::gamePause);
    EXPECT_EQ(shown(), 2);
}

TEST_F(LevelTest, SecondChanceGrantRestoresPlayOnTheNextFrames) {
    load();
    start_playing();
    gameOn::life = -0.1f;  // what the soldier does when its life runs out
    gameOn::re_chance = true;
    // Halfway down, so that the return to 5 in the rows below is visible.
    gameOn::hurt_tim = 2.5f;
    frames(2);
    ASSERT_EQ(shown(), 4);
    ASSERT_FALSE(gameOn::gameon);
    ASSERT_TRUE(controls_out_of_view());
    call("pay");  // the grant, between frames G and G+1
    struct Row {
        float life, hurt_tim;
        bool reset_A;
        int panel;
    };
    // Life and hurt_tim are restored in frame G+1, but reset_A stays true and the offer panel 4
    // stays up through G+2. Both change at G+3, so code that reacts to reset_A has two frames in
    // which to see it.
    const Row rows[] = {{1, 5, true, 4}, {1, 5, true, 4}, {1, 5, false, 3}, {1, 5, false, 3}};
    int k = 0;
    for (const auto& r : rows) {
        frame();
        SCOPED_TRACE(++k);
        EXPECT_EQ(gameOn::life, r.life);
        EXPECT_EQ(gameOn::hurt_tim, r.hurt_tim);
        EXPECT_EQ(gameOn::reset_A, r.reset_A);
        EXPECT_EQ(shown(), r.panel);
        EXPECT_TRUE(gameOn::gameon && gameOn::gameStart && !gameOn::re_chance);
    }
    EXPECT_TRUE(controls_in_view());
}

// The grant does not depend on a pending offer: it refills life during play and also cancels a
// win, bringing back panel 3. After game over it changes neither life nor the panel.
TEST_F(LevelTest, GrantWithoutAPendingDefeat) {
    struct Case {
        const char* when;
        void (*set)();
        bool restored;
        int panel;
    };
    const Case cases[] = {
        {"during play", [] { gameOn::life = 0.5f; }, true, 3},
        {"on the win panel",
         [] {
             gameOn::life = 0.5f;
             gameOn::gameWin = true;
         },
         true, 3},
        {"after game over",
         [] {
             gameOn::life = -0.1f;
             gameOn::gameOver = true;
         },
         false, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.when);
        load();
        start_playing();
        c.set();
        frames(3);
        call("pay");
        frames(4);
        EXPECT_FALSE(gameOn::reset_A);
        // The fallback of -0.1 is the life set by the game over row, the one row that is not
        // restored.
        EXPECT_EQ(gameOn::life, c.restored ? 1.0f : -0.1f);
        EXPECT_EQ(gameOn::gameon, c.restored);
        EXPECT_FALSE(gameOn::gameWin);
        EXPECT_EQ(shown(), c.panel);
    }
}

// Here level is the one being played, stored is the level in the store before the win, and banked
// is the coin total before this level's coins are added.
struct WinExitCase {
    int level, stored;
    float coins, banked;
    int stored_after;
};

TEST_F(LevelTest, NextGameUnlocksTheNextLevelOnceAndBanksTheCoins) {
    const WinExitCase cases[] = {
        {4, 4, 30, 250, 5},  // the level just won is the highest: unlock
        {3, 5, 30, 250, 5},  // replaying an older level: coins only
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.level);
        w->store().set_int(key::level, c.stored);
        w->store().set_float(key::coins, c.banked);
        load();
        start_playing();
        // Level start takes the level from the store, so the played level has to be set
        // afterwards; otherwise the replay row would play 5 instead of 3.
        gameOn::level = c.level;
        gameOn::coins = c.coins;
        gameOn::gameWin = true;
        frames(2);
        ASSERT_EQ(shown(), 1);
        // Stops the clock so that the check after the call proves next_game itself restarts it.
        w->time().time_scale = 0;
        const int plays = sound_plays();
        call("next_game");
        EXPECT_EQ(sound_plays(), plays + 1);
        EXPECT_EQ(time_scale(), 1.0f);
        // The scene request takes effect in this frame, which is why the sound and the time scale
        // are read before it.
        frame();
        EXPECT_EQ(w->scene_name(), "Levels");
        EXPECT_EQ(w->store().get_int(key::level), c.stored_after);
        EXPECT_EQ(w->store().get_float(key::coins), c.banked + c.coins);
    }
}

// Two exits before the scene changes must neither unlock twice nor bank the level's coins twice.
TEST_F(LevelTest, RepeatedWinExitsUnlockAndBankOnce) {
    struct Case {
        const char* how;
        // The fixture is passed in because a plain function pointer cannot capture the running
        // test.
        void (*exits)(LevelTest&);
    };
    const Case cases[] = {
        {"next_game twice",
         [](LevelTest& t) {
             t.call("next_game");
             t.call("next_game");
         }},
        {"application leaves and returns",
         [](LevelTest& t) {
             t.w->application_pause(true);
             t.w->application_pause(false);
         }},
        {"next_game and Escape in one frame",
         [](LevelTest& t) {
             // The call comes between frames and the key is seen in the next one, the same frame
             // that carries out the scene change.
             t.call("next_game");
             t.escape(true);
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.how);
        w->store().set_int(key::level, 4);
        w->store().set_float(key::coins, 250);
        load();
        start_playing();
        gameOn::coins = 30;
        gameOn::gameWin = true;
        frames(2);
        c.exits(*this);
        frame();
        EXPECT_EQ(w->scene_name(), "Levels");
        // A second unlock would leave 6 here, and a second banking would leave 310 instead of 280
        // below.
        EXPECT_EQ(w->store().get_int(key::level), 5);
        EXPECT_EQ(w->store().get_float(key::coins), 280.0f);
    }
}

TEST_F(LevelTest, EscapeOnTheWinPanelLeavesTheLevel) {
    load();
    start_playing();
    gameOn::coins = 20;
    gameOn::gameWin = true;
    frames(2);
    // On the win panel the press alone leaves, unlike in play, where it is the release that
    // pauses. With an empty store the level is 1, so the win stores 2.
    escape(true);
    frame();
    EXPECT_EQ(w->scene_name(), "Levels");
    EXPECT_EQ(w->store().get_int(key::level), 2);
    EXPECT_EQ(w->store().get_float(key::coins), 20.0f);
}

// In play, leaving the application only pauses, whereas on the win panel the same event exits to
// "Levels". Returning does not resume.
TEST_F(LevelTest, ApplicationPauseDuringPlayPausesAndStaysPausedOnReturn) {
    load();
    start_playing();
    w->application_pause(true);
    frames(3);
    w->application_pause(false);
    frames(10);
    EXPECT_TRUE(gameOn::gamePause);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(time_scale(), 0.0f);
    EXPECT_EQ(w->scene_name(), "t");
}

// The pause flag and the sound are checked right after the call, the scene name after one more
// frame.
struct ActionCase {
    const char* op;
    bool paused_after;
    const char* scene_after;
    bool sound;
};

TEST_F(LevelTest, ButtonActions) {
    // Each row starts from a paused game with stopped time. The actions that play the sound also
    // resume, apart from game_Pause; collect_coins and pay leave the pause as it is and are
    // silent.
    const ActionCase cases[] = {
        {"game_Pause", true, "t", true}, {"game_Resume", false, "t", true},
        {"reload", false, "t", true},    {"game_home", false, "Home", true},
        {"go_Store", false, "t", true},  {"collect_coins", true, "t", false},
        {"pay", true, "t", false},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.op);
        load();
        start_playing();
        call("game_Pause");
        frames(10);
        ASSERT_EQ(time_scale(), 0.0f);
        const int plays = sound_plays();
        call(c.op);
        EXPECT_EQ(gameOn::gamePause, c.paused_after);
        EXPECT_EQ(time_scale(), c.paused_after ? 0.0f : 1.0f);
        EXPECT_EQ(sound_plays(), plays + (c.sound ? 1 : 0));
        // The scene name is "t" after a reload too, so the identity of the gameOn object is what
        // tells a rebuilt scene from a kept one. The pointer is compared and not dereferenced.
        const engine::GameObject* before = gm.get();
        frame();
        EXPECT_EQ(w->scene_name(), c.scene_after);
        // A reload builds the scene again: the old objects are gone.
        if (std::string(c.op) == "reload") {
            EXPECT_EQ(gm.get(), nullptr);
        }
        if (std::string(c.op) == "go_Store") {
            EXPECT_EQ(gm.get(), before);
        }
    }
}

TEST_F(LevelTest, GameStartActionStartsPlay) {
    load();
    frames(2);
    ASSERT_EQ(shown(), 6);
    call("game_start");
    EXPECT_TRUE(gameOn::gameStart);
    // The exact count also shows that nothing played the sound before the start button.
    EXPECT_EQ(sound_plays(), 1);
    frames(2);
    EXPECT_EQ(shown(), 3);
    EXPECT_TRUE(controls_in_view());
}

TEST_F(LevelTest, CollectCoinsSpawnsTheEffectOnlyWithCoins) {
    // The effect needs just a name here, since the test counts objects by name. The world shares
    // this content object, so adding to it after SetUp still works.
    content->add_resource("Prefab/coins2", {{"name", "coins2"}});
    load();
    start_playing();
    // Level start has set the coins to 0, so this first call covers the empty case.
    call("collect_coins");
    frame();
    EXPECT_EQ(w->count("coins2"), 0u);
    gameOn::coins = 10;
    call("collect_coins");
    frame();
    EXPECT_EQ(w->count("coins2"), 1u);
    EXPECT_EQ(w->store().get_float(key::coins), 0.0f);  // nothing is banked
}

TEST_F(LevelTest, SceneWithoutItsPanelsIsRejectedAtLoad) {
    struct Case {
        const char* what;
        void (*edit)(json&);
        const char* message;
    };
    // Setting a panel to null keeps the array at seven entries, so that row gets past the count
    // check and fails on the unset entry instead. The message is matched as a part of the text.
    const Case cases[] = {
        {"six panels", [](json& f) { f["panels"].erase(6); }, "exactly 7"},
        {"no panels", [](json& f) { f.erase("panels"); }, "exactly 7"},
        {"a panel left unset", [](json& f) { f["panels"][2] = nullptr; }, "panels"},
        {"no control panel", [](json& f) { f.erase("control_Screen"); }, "control_Screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = level_scene();
        c.edit(scene["objects"][0]["components"][0]["fields"]);
        // Each row has its own content and world, so a failed load leaves nothing behind for the
        // next row and SetUp is not needed.
        auto bad = std::make_shared<engine::Content>();
        bad->add_scene("bad", scene);
        engine::World world(bad);
        try {
            world.load_scene_now("bad");
            // Reached when the load did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
