// The in-game buttons: pause, resume, reload, reset, quit and the start buttons.
#include "game/gamestate/button_sound.h"
#include "game/gamestate/vocabulary.h"
#include "level_fixture.h"

using namespace gstest;
namespace key = game::vocab::key;

namespace {

// Builds on the fixture's component object and adds a box, which gives the pointer something to
// hit when a test presses the button.
json button(const std::string& name, const std::string& type) {
    json o = component_obj(name, type);
    o["colliders"] = json::array({{{"shape", "box"}}});
    return o;
}

}  // namespace

TEST_F(LevelTest, ResumeButtonUnpausesOnLift) {
    load(json::array(), json::array({button("resume", "resume")}));
    start_playing();
    call("game_Pause");
    frames(10);
    // Set by hand so that the check after the lift has a change to observe.
    w->audio().paused = true;
    engine::GameObject* b = named("resume");
    w->press(b);
    frame();
    // A press alone must leave the game paused; the button acts when it is released.
    EXPECT_TRUE(gameOn::gamePause);
    w->release();
    frame();
    EXPECT_FALSE(gameOn::gamePause);
    EXPECT_EQ(time_scale(), 1.0f);
    EXPECT_FALSE(w->audio().paused);
    // The panel on display follows the flag one frame later, so it is checked after another frame.
    frame();
    EXPECT_EQ(shown(), 3);
}

TEST_F(LevelTest, RemovePauseObjectLivesOnlyWhileThePauseLasts) {
    load(json::array(), json::array({component_obj("pause_only", "remove_pause")}));
    start_playing();
    EXPECT_EQ(named("pause_only"), nullptr);  // gone after the first frame

    content->add_scene("menu",
                       {{"objects", json::array({component_obj("pause_only", "remove_pause")})}});
    w->load_scene_now("menu");
    // Set before the scene's first frame, because an unpaused first frame would remove the object,
    // as it did above.
    gameOn::gamePause = true;
    frames(3);
    EXPECT_NE(named("pause_only"), nullptr);
    gameOn::gamePause = false;
    frame();
    EXPECT_EQ(named("pause_only"), nullptr);
}

TEST_F(LevelTest, ReloadLiftedWhilePausedRestartsTheLevelUnpaused) {
    load(json::array(), json::array({button("retry", "reload")}));
    start_playing();
    call("game_Pause");
    frames(10);
    ASSERT_EQ(time_scale(), 0.0f);
    // A handle rather than a pointer, because the reload destroys this object and the test then
    // asks whether it is gone.
    engine::ObjRef b = named("retry")->ref();
    w->press(b.get());
    frame();
    EXPECT_EQ(b->audio()->plays(), 1);
    EXPECT_FALSE(w->scene_change_pending());
    w->release();
    frame();
    // An empty handle together with an unchanged scene name shows that the same scene was rebuilt,
    // not left running.
    EXPECT_EQ(b.get(), nullptr);  // the scene was built again
    EXPECT_EQ(w->scene_name(), "t");
    bind();
    frame();
    EXPECT_FALSE(gameOn::gamePause);
    EXPECT_EQ(time_scale(), 1.0f);
    frame();
    EXPECT_EQ(shown(), 6);
}

TEST_F(LevelTest, ResetButtonDeletesEveryStoredKeyAndTheNextLevelStartsAtOne) {
    engine::Store& s = w->store();
    // Every key gets a nonzero value, and level gets 6, so the level 1 seen at the end cannot be a
    // leftover.
    s.set_int(key::level, 6), s.set_float(key::coins, 120), s.set_int(key::gun_num, 2);
    s.set_int(key::pistol, 1), s.set_int(key::rifel, 1), s.set_int(key::shot, 1);
    s.set_int(key::bom, 1), s.set_float(key::vol, 1), s.set_int(key::st, 3);
    content->add_scene("menu", {{"objects", json::array({button("reset", "rset_game")})}});
    w->load_scene_now("menu");
    frame();
    engine::GameObject* b = named("reset");
    w->press(b);
    frame();
    EXPECT_EQ(b->audio()->plays(), 1);
    EXPECT_FLOAT_EQ(b->local_scale().x, 1.1f);
    EXPECT_FLOAT_EQ(b->local_scale().y, 1.1f);
    EXPECT_EQ(s.get_int(key::level), 6);  // nothing deleted until the lift
    w->release();
    frame();
    EXPECT_FLOAT_EQ(b->local_scale().x, 1.0f);
    EXPECT_FLOAT_EQ(b->local_scale().y, 1.0f);
    // Checks that the keys are absent rather than zero, since a key overwritten with 0 would still
    // exist in the store.
    for (const char* k : {key::level, key::gun_num, key::pistol, key::rifel, key::shot, key::bom,
                          key::st, key::coins, key::vol})
        EXPECT_FALSE(s.has(k)) << k;

    // A level loaded on the emptied store starts at 1 and writes that level back.
    load();
    frame();
    EXPECT_EQ(gameOn::level, 1);
    EXPECT_EQ(s.get_int(key::level), 1);
    EXPECT_EQ(gameOn::gun_unlock, 1);
}

TEST_F(LevelTest, QuitButtonQuitsOnLiftWhereverTheFingerIs) {
    content->add_scene("menu", {{"objects", json::array({button("quit", "quit")})}});
    w->load_scene_now("menu");
    frame();
    engine::GameObject* b = named("quit");
    // A real press through the pointer: it lands on the button, then slides off and lifts.
    w->press(b);
    frame();
    EXPECT_FALSE(w->quit_requested());
    EXPECT_EQ(b->audio()->plays(), 1);
    EXPECT_FLOAT_EQ(b->local_scale().x, 1.1f);
    // The pointer is at the same spot for the slide and for the lift, away from the button. The
    // button must therefore follow its own press instead of asking what lies under the pointer at
    // the lift.
    w->input().set_pointer(true, {5, 5});
    frame();
    w->input().set_pointer(false, {5, 5});
    frame();
    EXPECT_TRUE(w->quit_requested());
    EXPECT_FLOAT_EQ(b->local_scale().x, 1.0f);
}

TEST_F(LevelTest, QuitPanelActions) {
    struct Case {
        const char* op;
        bool quits;
        int sounds;
    };
    const Case cases[] = {
        {"gameQuit_yes", true, 0}, {"gameQuit_no", false, 1}, {"gameQuit_panel", false, 1}};
    for (const auto& c : cases) {
        // Run again for each case to get a fresh world; otherwise the quit requested by the first
        // case would still be set in the next two.
        SetUp();
        SCOPED_TRACE(c.op);
        content->add_scene("menu", {{"objects", json::array({button("quit", "quit")})}});
        w->load_scene_now("menu");
        frame();
        engine::GameObject* b = named("quit");
        // The operation is called by name without a press, so the sounds counted are its own: none
        // for gameQuit_yes, one for each of the other two.
        ASSERT_TRUE(w->call(*b, "quit", c.op));
        EXPECT_EQ(w->quit_requested(), c.quits);
        EXPECT_EQ(b->audio()->plays(), c.sounds);
    }
}

TEST_F(LevelTest, StartButtonsStartTheLevelAndHideThemselves) {
    struct Case {
        const char* how;
        // A plain function pointer, so the lambdas below cannot capture and are handed the fixture
        // instead.
        void (*start)(LevelTest&);
    };
    const Case cases[] = {
        {"gameStart_button",
         [](LevelTest& t) {
             ASSERT_TRUE(t.w->call(*t.named("start"), "gameStart", "gameStart_button"));
         }},
        {"startgame press", [](LevelTest& t) { t.w->press(t.named("start3d")); }},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.how);
        // Stopped beforehand, so the scale of 1 after the first frame must have been set by the
        // loaded scene.
        w->time().time_scale = 0;
        load(json::array(),
             json::array({component_obj("start", "gameStart"), button("start3d", "startgame")}));
        frame();
        EXPECT_EQ(time_scale(), 1.0f);  // the start button's own start
        frame();
        ASSERT_EQ(shown(), 6);
        // Taken while both buttons are active. The one used hides itself, and the world's lookup
        // by name skips hidden objects, while a handle still reaches it.
        engine::ObjRef start = named("start")->ref(), start3d = named("start3d")->ref();
        c.start(*this);
        frame();
        EXPECT_TRUE(gameOn::gameStart);
        EXPECT_NE(start->active(), start3d->active());  // the one used hides, the other stays
        frame();
        EXPECT_EQ(shown(), 3);
    }
}

TEST(ButtonSound, PlaysTheShippedClickOnTheObjectsOwnSource) {
    engine::Registry::instance().reset_statics();
    auto content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    engine::World w(content);
    // A bare object, so the audio source found below was added by the call. Two plays counted on
    // that source show that the second call used it again.
    auto& b = w.create("b");
    game::play_button_sound(b);
    game::play_button_sound(b);
    ASSERT_NE(b.audio(), nullptr);
    ASSERT_NE(b.audio()->clip, nullptr);
    EXPECT_EQ(b.audio()->clip->path, "sound/button");
    EXPECT_EQ(b.audio()->plays(), 2);
    EXPECT_TRUE(b.audio()->playing());
}
