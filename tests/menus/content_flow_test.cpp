// The game's own title, intro and map scenes, driven through the frame loop.
#include "engine/scene/collider.h"
#include "engine/scene/parts.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"
#include "game/menus/Select_lev.h"
#include "menus_fixture.h"

using namespace mtest;
namespace key = game::vocab::key;

struct ContentFlowTest : MenuTest {
    void SetUp() override {
        engine::Registry::instance().reset_statics();
        content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
        w = std::make_unique<engine::World>(content);
    }
    // Frames until the scene changes (at most `limit`); the number of frames run.
    int run_until_scene_changes(int limit) {
        const std::string from = scene();
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (scene() != from) return i;
        }
        return -1;
    }
    // What a tap on a screen button does: its bound operation on its target.
    void click_ui(const std::string& name) {
        engine::GameObject* o = w->find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->ui() && o->ui()->has_button) << name;
        const auto& b = o->ui()->button;
        auto target = b.target_object.lock();
        ASSERT_NE(target, nullptr) << name;
        ASSERT_TRUE(w->call(*target, b.component, b.operation)) << name;
    }
};

TEST_F(ContentFlowTest, FreshInstallGoesFromBootThroughTitleAndIntroToLevelOne) {
    w->load_scene_now(content->project().scenes.front());
    ASSERT_EQ(scene(), "Boot");
    EXPECT_GT(run_until_scene_changes(2000), 0);  // the boot scene starts the music and moves on
    ASSERT_EQ(scene(), "Home");
    EXPECT_NE(w->find("music"), nullptr) << "the music player outlives the boot scene";
    EXPECT_EQ(run_until_scene_changes(600), -1);  // the title waits for PLAY
    click_ui("play");
    EXPECT_GT(run_until_scene_changes(2000), 10);  // the bar fills a moment first
    EXPECT_EQ(scene(), "movie_1");
    EXPECT_GT(run_until_scene_changes(2000), 60);
    EXPECT_EQ(scene(), "1");
}

TEST_F(ContentFlowTest, IntroCanBeSkipped) {
    w->load_scene_now("movie_1");
    frame();
    click_ui("skip");
    frame();
    EXPECT_EQ(scene(), "1");
}

TEST_F(ContentFlowTest, TitleOpensTheMakersPage) {
    w->load_scene_now("Home");
    frame();
    click_ui("website");
    EXPECT_EQ(w->opened_url(), content->project().settings["maker_url"].get<std::string>());
}

TEST_F(ContentFlowTest, ReturningPlayerGoesFromTitleToTheMapAndPlaysTheCurrentLevel) {
    w->store().set_int(key::level, 2);
    w->load_scene_now("Home");
    frame();
    click_ui("play");
    ASSERT_GT(run_until_scene_changes(2000), 0);
    ASSERT_EQ(scene(), "Levels");
    frame();
    for (int n = 1; n <= 6; ++n) {
        engine::GameObject* b = w->find("level" + std::to_string(n));
        ASSERT_NE(b, nullptr) << n;
        EXPECT_EQ(b->collider()->enabled(), n == 2) << n;
        EXPECT_EQ(*engine::get_text(*b->find_child("number")), std::to_string(n));
    }
    EXPECT_EQ(w->find("level7"), nullptr);  // on the second page

    tap(w->find("next_page"));
    frame();
    EXPECT_EQ(game::Select_lev::lev_page, 1);
    EXPECT_EQ(w->find("level1"), nullptr);
    ASSERT_NE(w->find("level7"), nullptr);
    tap(w->find("prev_page"));
    frame();

    // The map scrolls with its stick, and a tap on the green button starts the level.
    w->input().set_axis(game::vocab::stick::JoyX, 1);
    frames(30);
    w->input().set_axis(game::vocab::stick::JoyX, 0);
    EXPECT_NEAR(w->find("map")->position().x, 5.0f, 0.2f);
    tap(w->find("level1"));  // finished: no way back into it
    EXPECT_EQ(scene(), "Levels");
    w->store().set_int(key::level, 1);  // as after a reset; the map follows on its next frame
    frame();
    tap(w->find("level1"));
    EXPECT_EQ(scene(), "1");
}
