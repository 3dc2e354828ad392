// Moving between scenes: loading bars, scene buttons, the zone button, cut-scene ends and the
// maker's web page.
#include <optional>

#include "engine/scene/body.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"
#include "menus_fixture.h"

using namespace mtest;
using game::gameOn;
namespace key = game::vocab::key;

namespace {

// The starting scale of 5 on each axis differs from any fill the tests expect, so a bar that kept
// its scene scale, or grew from it, would be noticed.
json bar(const std::string& type, float speed, json fields = json::object()) {
    fields["load_speed"] = speed;
    return with_component({{"name", "bar"}, {"scale", {5, 5, 5}}}, type, fields);
}

}  // namespace

// A bar adds its speed to the fill once a frame and completes when the fill reaches 1 or more. At
// 0.3 the fills are 0.3, 0.6 and 0.9, and the fourth frame passes 1. The third is written
// 0.90000004f because the scales are compared exactly and that is the float sum.
TEST_F(MenuTest, BarsGrowPerFrameAndCompleteInTheFrameThatFillsThem) {
    struct Case {
        float speed;
        std::vector<float> fills;  // local x scale after each frame before the full one
        int full_frame;
    } cases[] = {
        {0.25f, {0.25f, 0.5f, 0.75f}, 4},
        {0.3f, {0.3f, 0.6f, 0.90000004f}, 4},
        {0.5f, {0.5f}, 2},
        {1, {}, 1},
        {3, {}, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.speed);
        load(json::array({bar("loading1", c.speed, {{"lev", "Levels"}})}));
        w->time().time_scale = 0;  // the growth counts frames, not seconds
        engine::GameObject* b = named("bar");
        // After the listed fills one more frame must complete the bar, so that frame's number is
        // the count of fills plus one.
        for (float fill : c.fills) {
            frame();
            EXPECT_EQ(b->local_scale(), engine::vec3(fill, 1, 1));
            EXPECT_EQ(scene(), "t");
        }
        frame();
        EXPECT_EQ(scene(), "Levels") << "frame " << c.full_frame;
        // Time was stopped above, so a scale of 1 shows that the completion step started it again.
        EXPECT_EQ(w->time().time_scale, 1.0f);
    }
}

// At speed 1 each bar fills in its first frame, which leaves only the completion step to compare.
// "loading" goes to the intro when the stored level is missing or 0, and to its own scene
// otherwise. "loading1" goes to its scene in either case. "loading3" and "loading4" reload the
// running scene, and the latter also raises the level by one.
TEST_F(MenuTest, FullBarsRunTheirCompletionStep) {
    struct Case {
        const char* type;
        json fields;
        std::optional<int> stored;
        const char* scene;  // after the frame that filled the bar
        bool reloaded;
        int level_after;  // from 4
    } cases[] = {
        {"loading", {{"lev", "Levels"}}, std::nullopt, "movie_1", false, 4},  // first run
        {"loading", {{"lev", "Levels"}}, 0, "movie_1", false, 4},
        {"loading", {{"lev", "Levels"}}, 2, "Levels", false, 4},
        {"loading1", {{"lev", "2"}}, std::nullopt, "2", false, 4},
        {"loading3", json::object(), 3, "t", true, 4},
        {"loading4", json::object(), 3, "t", true, 5},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << c.type << " stored " << (c.stored ? *c.stored : -1));
        if (c.stored) w->store().set_int(key::level, *c.stored);
        load({bar(c.type, 1, c.fields), {{"name", "marker"}}});
        // A reload of "t" and no scene change at all would both leave the scene name at "t". The
        // renamed object tells them apart, because only a reload brings "marker" back.
        named("marker")->set_name("touched");  // a reload brings the scene's own name back
        // Set after the load and before the only frame, so a 5 afterwards can only come from the
        // completion step.
        gameOn::level = 4;
        w->time().time_scale = 0;
        frame();
        EXPECT_EQ(scene(), c.scene);
        EXPECT_EQ(named("marker") != nullptr, c.reloaded);
        EXPECT_EQ(gameOn::level, c.level_after);
        EXPECT_EQ(w->time().time_scale, 1.0f);
    }
}

// This bar completes without a scene change: at 0.5 it fills in the second frame, sets gameStart
// and hides the panel. Since it stays in the scene, its step keeps running.
TEST_F(MenuTest, StartBarStartsTheLevelAndRepeatsWhileActive) {
    load({{{"id", "panel"}, {"name", "startpanel"}},
          bar("loading2", 0.5f, {{"gamestart", "#panel"}})});
    frame();
    EXPECT_FALSE(gameOn::gameStart);
    EXPECT_TRUE(named("startpanel")->active());
    frame();
    EXPECT_TRUE(gameOn::gameStart);
    EXPECT_FALSE(named("startpanel")->active_self());
    EXPECT_EQ(scene(), "t");
    // Still active: the step runs again in every frame.
    gameOn::gameStart = false;
    w->time().time_scale = 0;
    frame();
    EXPECT_TRUE(gameOn::gameStart);
    // The repeated step also resets the time scale, so time stopped by other code does not stay
    // stopped while this bar is active.
    EXPECT_EQ(w->time().time_scale, 1.0f);
}

// Only movie_over unlocks and banks: stored level 6 becomes 7, and 100 + 40 gives 140 coins. With
// no stored level it counts from 0 and stores 1. The other two operations just change scene and
// leave the store as it was.
TEST_F(MenuTest, CutSceneEnds) {
    struct Case {
        const char* op;
        std::optional<int> stored;
        int stored_after;
        float coins_after;  // banked 100 before, 40 collected in the level
        const char* scene;
    } cases[] = {
        {"movie_over", 6, 7, 140, "Levels"},
        {"movie_over", std::nullopt, 1, 140, "Levels"},
        {"movie_over2", 6, 6, 100, "Levels"},
        {"movie_over3", 6, 6, 100, "Home"},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.op);
        if (c.stored) w->store().set_int(key::level, *c.stored);
        w->store().set_float(key::coins, 100);
        gameOn::coins = 40;
        gameOn::level = 2;  // left over from the level before the cut-scene
        load(json::array({with_component({{"name", "movie"}}, "movie_finish")}));
        frame();
        // The first frame replaces the leftover 2 with the stored level, or with 0 when there is
        // none. This is why the frame has to run before the operation is called.
        EXPECT_EQ(gameOn::level, c.stored ? *c.stored : 0);
        engine::GameObject* m = named("movie");
        w->time().time_scale = 0;
        ASSERT_TRUE(w->call(*m, "movie_finish", c.op));
        // Time runs again as soon as the operation returns, while the scene changes only in the
        // next frame. The sound is checked before that frame too, because the movie object belongs
        // to the scene being left.
        EXPECT_EQ(w->time().time_scale, 1.0f);
        EXPECT_EQ(m->audio()->plays(), std::string(c.op) == "movie_over" ? 1 : 0);
        frame();
        EXPECT_EQ(scene(), c.scene);
        EXPECT_EQ(w->store().get_int(key::level), c.stored_after);
        EXPECT_EQ(w->store().get_float(key::coins), c.coins_after);
    }
}

// Both calls land between two frames, while the old scene is still there. The second must add
// nothing: the stored level is 7 and not 8, and the coins are 40 and not 80.
TEST_F(MenuTest, CutSceneEndedTwiceBeforeTheSceneChangeUnlocksAndBanksOnce) {
    w->store().set_int(key::level, 6);
    gameOn::coins = 40;
    load(json::array({with_component({{"name", "movie"}}, "movie_finish")}));
    frame();
    engine::GameObject* m = named("movie");
    ASSERT_TRUE(w->call(*m, "movie_finish", "movie_over"));
    ASSERT_TRUE(w->call(*m, "movie_finish", "movie_over"));
    frame();
    EXPECT_EQ(w->store().get_int(key::level), 7);
    EXPECT_EQ(w->store().get_float(key::coins), 40.0f);
}

TEST_F(MenuTest, BoundSceneActions) {
    content->project().settings["maker_url"] = "https://maker.example/zedfront";
    load({with_component({{"name", "over"}}, "movie_over", {{"lev", "2"}}),
          with_component({{"name", "site"}}, "url_go")});
    frame();
    // Nothing has been opened yet, so the optional is empty. Loading the scene and running a frame
    // must not open the page by themselves.
    EXPECT_FALSE(w->opened_url());
    ASSERT_TRUE(w->call(*named("site"), "url_go", "gourl"));
    EXPECT_EQ(w->opened_url(), "https://maker.example/zedfront");
    ASSERT_TRUE(w->call(*named("over"), "movie_over", "go_lev"));
    frame();
    EXPECT_EQ(scene(), "2");
}

TEST_F(MenuTest, WebPageButtonOpensTheSetAddressOnPressAndNothingWithoutOne) {
    for (bool set : {true, false}) {
        // The new content also drops the setting made in the first round, so the second round
        // really runs without an address.
        SetUp();
        if (set) content->project().settings["maker_url"] = "https://maker.example/";
        load(json::array(
            {with_component({{"name", "site"}, {"colliders", {{{"shape", "box"}}}}}, "url_go")}));
        frame();
        tap(named("site"));
        EXPECT_EQ(w->opened_url(),
                  set ? std::optional<std::string>("https://maker.example/") : std::nullopt);
    }
}

// The other button tests hand the object straight to press(). This one sets the pointer instead,
// so the camera and the button's collider take part in finding what was touched.
TEST_F(MenuTest, SceneButtonRequestsItsSceneWhereverTheFingerIsLifted) {
    // A real finger: picked through the camera, then slid off the button before lifting.
    load({{{"name", "cam"}, {"camera", json::object()}},
          with_component({{"name", "play"},
                          {"keep_alive", true},
                          {"position", {0, 0, 5}},
                          {"colliders", {{{"shape", "box"}}}}},
                         "goscene", {{"lev", "Levels"}})});
    frame();  // volumes join the physics
    engine::GameObject* b = named("play");
    const engine::vec2 centre = w->input().screen_size() * 0.5f;
    w->input().set_pointer(true, centre);
    frame();
    EXPECT_FLOAT_EQ(b->local_scale().x, 1.1f);
    EXPECT_FLOAT_EQ(b->local_scale().y, 1.1f);
    EXPECT_EQ(b->audio()->plays(), 1);
    EXPECT_EQ(b->audio()->clip->path, "sound/button");
    EXPECT_EQ(scene(), "t");
    // The finger leaves the middle of the screen for a spot near its corner and is lifted there.
    // The scene request must still come, since it belongs to the button that was pressed. The
    // button is kept alive so that its scale can be read in the new scene.
    w->input().move_pointer({5, 5});
    frame();
    w->input().set_pointer(false, {5, 5});
    frame();
    EXPECT_EQ(scene(), "Levels");
    EXPECT_FLOAT_EQ(b->local_scale().x, 1.0f);
}

TEST_F(MenuTest, ZoneButtonShowsPlayWhileThePlayerStandsInIt) {
    // Player and crate differ only in name and tag, so a different result for the two must come
    // from the tag. Both start at x = 10, outside the zone.
    auto mover = [](const char* name, const char* tag) {
        return json{{"name", name},
                    {"tag", tag},
                    {"position", {10, 0, 0}},
                    {"body", {{"kinematic", true}, {"gravity", false}}},
                    {"colliders", {{{"shape", "box"}}}}};
    };
    load({{{"id", "pb"}, {"name", "playbut"}},
          with_component(
              {{"name", "zone"},
               {"colliders", {{{"shape", "box"}, {"size", {3, 3, 3}}, {"trigger", true}}}}},
              "goscene1", {{"lev", "Levels"}, {"playbut", "#pb"}}),
          mover("Player", "Player"),
          mover("crate", "Untagged")});
    frame();
    engine::GameObject* zone = named("zone");
    engine::GameObject* pb = named("playbut");
    // The scene data does not switch the button off, so it is the zone that hides it by the end of
    // the first frame.
    EXPECT_FALSE(pb->active());

    struct Step {
        const char* who;
        float x;
        bool shown;
        int plays;
    } steps[] = {
        {"crate", 0, false, 0},                               // only the player counts
        {"Player", 0, true, 1},   {"Player", 0.5f, true, 1},  // moving inside is no crossing
        {"Player", 10, false, 2}, {"crate", 10, false, 2},   {"Player", 0, true, 3},
    };
    // The steps build on each other. The crate stays in the zone from the first step, so when the
    // player leaves in the fourth the button must hide although something is still inside. The
    // sound plays once for each crossing by the player: in, out and in again make 3.
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.who << " to " << s.x);
        named(s.who)->set_position({s.x, 0, 0});
        frames(3);
        EXPECT_EQ(pb->active(), s.shown);
        EXPECT_EQ(zone->audio()->plays(), s.plays);
    }
    EXPECT_EQ(zone->audio()->clip->path, "sound/button");

    ASSERT_TRUE(w->call(*zone, "goscene1", "onclick"));
    EXPECT_EQ(zone->audio()->clip->path, "sound/button2");
    // Three crossings and this click make four. The click swaps the clip on the same audio source,
    // so the count carries on.
    EXPECT_EQ(zone->audio()->plays(), 4);
    frame();
    EXPECT_EQ(scene(), "Levels");
}
