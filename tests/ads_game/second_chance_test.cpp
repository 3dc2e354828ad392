// The second chance from end to end: a level's game state in the offer, the countdown text, and a
// rewarded video offered on the second-chance panel, watched to its end or closed early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/ads/admobA.h"
#include "game/ads/huds_ads.h"
#include "game/gamestate/gameOn.h"

using engine::GameObject;
using engine::World;
using game::gameOn;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kSecondChancePanel = 4, kPlayPanel = 3;

class SecondChance : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Registry::instance().reset_statics();
        auto content = std::make_shared<engine::Content>();
        content->project().settings = {{"ads", {{"app_id", "APP"}, {"video", "VID"}}}};
        w = std::make_unique<World>(content);

        GameObject& level = w->create("level");
        game::gameOn& g = level.add<game::gameOn>();
        for (int i = 0; i < 7; ++i)
            g.panels.push_back(w->create("panel" + std::to_string(i)).ref());
        g.control_Screen = w->create("controls").ref();
        label = &w->create("countdown");
        label->add_ui();
        w->create("hud").add<game::huds_ads>().txt = {label->ref()};
        button = &w->create("watch_video");
        button->add<game::admobA>().video_load = true;

        frame();  // level start
        w->call(level, "gameOn", "game_start");
        frame();
        // The soldier goes down: its life is used up and it opens the offer.
        gameOn::life = -0.1f;
        gameOn::re_chance = true;
        for (int i = 0; i < 60; ++i) frame();
    }

    // One frame, with the soldier's part of the offer: the countdown runs while it is open.
    void frame() {
        if (gameOn::re_chance) gameOn::hurt_tim -= kDt;
        w->frame(kDt);
    }
    std::string countdown() const { return label->ui()->text; }

    std::unique_ptr<World> w;
    GameObject* label = nullptr;
    GameObject* button = nullptr;
};

TEST_F(SecondChance, VideoWatchedToItsEndRestoresPlayAndAClosedOneGrantsNothing) {
    struct Case {
        bool completed;
        float life;
        bool offer_open;
        int screen;
    };
    const Case cases[] = {
        {true, 1, false, kPlayPanel},
        {false, -0.1f, true, kSecondChancePanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        SetUp();
        ASSERT_EQ(gameOn::gameScreen, kSecondChancePanel);
        EXPECT_EQ(countdown(), "4");  // one second of five gone
        w->simulated_ads()->video_ready = true;
        w->input().set_pointer(true, {640, 100});
        w->press(button);
        frame();
        ASSERT_TRUE(w->simulated_ads()->showing_video());
        const float left = gameOn::hurt_tim;
        w->simulated_ads()->finish_video(c.completed);
        EXPECT_EQ(gameOn::reset_A, c.completed);

        frame();  // the game state's next frame acts on the grant
        EXPECT_EQ(gameOn::life, c.life);
        EXPECT_EQ(gameOn::re_chance, c.offer_open);
        if (c.completed) {
            EXPECT_EQ(gameOn::hurt_tim, 5.0f);
        }
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_FALSE(gameOn::reset_A);
        EXPECT_EQ(gameOn::gameScreen, c.screen);
        if (c.completed) {
            EXPECT_TRUE(gameOn::gameon);
            EXPECT_EQ(countdown(), "5");
        } else {
            EXPECT_LT(gameOn::hurt_tim, left);  // the countdown goes on
        }
    }
}

}  // namespace
