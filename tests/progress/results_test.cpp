// Stars and results of a won level: each star's rule at its edge, the moment they are decided,
// the bests kept in the store, and the map's stars under the tiles.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/parts.h"
#include "game/gamestate/level_result.h"
#include "game/gamestate/stars_count.h"
#include "game/menus/level_stars.h"
#include "game/progress/progress_keys.h"
#include "gamestate/level_fixture.h"

using game::gameOn;
using game::level_result;
using game::stars_count;
using gstest::component_obj;
using nlohmann::json;

namespace {

float after_blows(int n) {  // life after n zombie blows, as the soldier takes them
    float life = 1;
    for (int i = 0; i < n; ++i) life -= 0.1f;
    return life;
}

// The win gives one star, half the life or more without a second chance gives another, and a time
// within a par above zero gives the third. The life rule needs a small tolerance: after_blows(5)
// falls just below 0.5 yet must count, while 0.49 must not.
TEST(Stars, EachRuleAtItsEdge) {
    struct Case {
        const char* what;
        float life;
        bool chance;
        float seconds, par;
        int stars;
    } cases[] = {
        {"all three", 1, false, 10, 20, 3},
        {"exactly half life counts", 0.5f, false, 10, 20, 3},
        {"five blows of ten count as half", after_blows(5), false, 10, 20, 3},
        {"six blows do not", after_blows(6), false, 10, 20, 2},
        {"just under half", 0.49f, false, 10, 20, 2},
        {"a second chance loses the life star", 1, true, 10, 20, 2},
        {"par met exactly", 1, false, 20, 20, 3},
        {"a hair over par", 1, false, 20.001f, 20, 2},
        {"no par, no time star", 1, false, 0, 0, 2},
        {"only the win", 0.1f, true, 30, 20, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::stars_for(c.life, c.chance, c.seconds, c.par), c.stars) << c.what;
}

// Rounding to tenths has to come before the split into minutes: 59.96 becomes 60.0 and carries to
// 1:00.0, where splitting first would give 0:60.0.
TEST(ClockText, MinutesSecondsTenths) {
    EXPECT_EQ(game::clock_text(0), "0:00.0");
    EXPECT_EQ(game::clock_text(83.44f), "1:23.4");
    EXPECT_EQ(game::clock_text(59.96f), "1:00.0");
}

// A level whose frames last a quarter second (exact in float, so par can be met to the frame).
struct ResultTest : gstest::LevelTest {
    static constexpr float kDt = 0.25f;
    engine::ObjRef result;

    // Leaves the level started with no play time on the clock, so a following step(n) counts
    // exactly n * kDt seconds. The level number 3 has to match the one in best_stars() and
    // best_time(), or those read other keys.
    void load_level(float par) {
        load({}, json::array({component_obj("result", "level_result",
                                            {{"par", par}, {"levelnumber", 3}})}));
        result = named("result")->ref();
        step();  // level start
        gameOn::gameStart = true;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) w->frame(kDt);
    }
    level_result& lr() { return *result->get<level_result>(); }
    engine::Store& store() { return w->store(); }
    int best_stars() { return store().get_int(game::progress::best_stars_key(3)); }
    float best_time() { return store().get_float(game::progress::best_time_key(3)); }
};

TEST_F(ResultTest, ParMetOnItsFrameButNotOneLater) {
    // Four frames are 4 * 0.25 = 1.0 s, equal to the par; five are 1.25 s and lose the time star.
    // The frame stepped after gameWin is set decides the result and adds no time.
    for (int frames : {4, 5}) {
        load_level(1.0f);
        step(frames);
        gameOn::gameWin = true;
        step();
        EXPECT_EQ(lr().seconds, frames * kDt);
        EXPECT_EQ(stars_count::star_i, frames == 4 ? 3 : 2) << frames << " frames of play";
    }
}

TEST_F(ResultTest, DecidedBeforeTheWinPanelShowsAndFrozenAfter) {
    load_level(10);
    step(2);
    gameOn::life = after_blows(7);
    gameOn::gameWin = true;
    int panel_frame = -1;
    // The stars are read on the very frame the panel first shows, so deciding them one frame later
    // fails here. The ASSERT_GE below keeps the test from passing when no panel comes within five
    // frames.
    for (int i = 0; i < 5 && panel_frame < 0; ++i) {
        step();
        if (shown() == 1) {
            panel_frame = i;
            EXPECT_EQ(stars_count::star_i, 2);  // the win and the time; not the life
        }
    }
    ASSERT_GE(panel_frame, 0);
    const float at_win = lr().seconds;
    step(10);
    EXPECT_EQ(lr().seconds, at_win);
    EXPECT_EQ(best_stars(), 2);
    EXPECT_EQ(best_time(), at_win);
}

TEST_F(ResultTest, ARevivedLevelLosesTheLifeStarEvenAtFullLife) {
    load_level(100);
    step(2);
    gameOn::life = 0;
    gameOn::re_chance = true;
    step(3);
    call("pay");  // the completed video's grant
    step(4);
    // Life is back at 1 and the par of 100 s is far off, so the missing star can only come from
    // the second chance.
    ASSERT_EQ(gameOn::life, 1);
    ASSERT_TRUE(gameOn::play_runs());
    gameOn::gameWin = true;
    step();
    EXPECT_TRUE(lr().second_chance);
    EXPECT_EQ(stars_count::star_i, 2);
}

TEST_F(ResultTest, OnlyPlayTimeCountsAndTheBestIsKept) {
    store().set_int(game::progress::best_stars_key(3), 3);
    store().set_float(game::progress::best_time_key(3), 9);
    load_level(100);
    step(4);             // 1 s of play
    call("game_Pause");  // paused frames do not count
    // These 20 frames last 5 s; were they counted, the result would be 7 s instead of 2.
    step(20);
    call("game_Resume");
    step(4);  // 1 s more
    gameOn::gameWin = true;
    step();
    EXPECT_EQ(lr().seconds, 2.0f);
    EXPECT_EQ(best_stars(), 3);    // a two-star run keeps the three
    EXPECT_EQ(best_time(), 2.0f);  // a faster run lowers the time

    load_level(100);
    step(48);  // 12 s: slower than the best
    gameOn::gameWin = true;
    step();
    EXPECT_EQ(best_time(), 2.0f);
}

TEST_F(ResultTest, ANewLevelClearsTheLastLevelsStarsAndKills) {
    // Both are static and can outlive a level, so old values are planted and load_level has to
    // bring them back to 0.
    stars_count::star_i = 3;
    level_result::kills = 5;
    load_level(10);
    EXPECT_EQ(stars_count::star_i, 0);
    EXPECT_EQ(level_result::kills, 0);
}

TEST(MapStars, TilesLightTheirBestStarsAndTheTotalAddsThemUp) {
    engine::Registry::instance().reset_statics();
    engine::World w;
    auto& tile = w.create("level2");
    std::vector<engine::ObjRef> icons;
    for (int i = 0; i < 3; ++i) {
        auto& s = w.create("star", &tile);
        s.add_renderer();
        icons.push_back(s.ref());
    }
    auto& best = w.create("best", &tile);
    best.add_text3d();
    auto* ls = &tile.add<game::level_stars>();
    ls->levelnumber = 2;
    ls->stars = icons;
    ls->best = best.ref();
    auto& label = w.create("total");
    label.add_ui();
    auto* total = &label.add<game::stars_total>();
    total->label = label.ref();

    w.frame(1.0f / 60);
    EXPECT_EQ(best.text3d()->text, "");
    EXPECT_EQ(*engine::get_text(label), "STARS 0 / 36");

    // The total is 2 from level 2 plus 3 from level 12, out of 12 levels of 3 stars each. The next
    // frame has to pick up the new store values without rebuilding the tile or the label.
    w.store().set_int(game::progress::best_stars_key(2), 2);
    w.store().set_float(game::progress::best_time_key(2), 41.25f);
    w.store().set_int(game::progress::best_stars_key(12), 3);
    w.store().set_int(game::progress::best_stars_key(13), 3);  // beyond the map: not counted
    w.frame(1.0f / 60);
    // Icons are compared with each other, not with a fixed colour: two stars light the first two
    // and the third has to differ.
    const engine::vec4 lit = icons[0]->renderer()->color;
    EXPECT_EQ(icons[1]->renderer()->color, lit);
    EXPECT_NE(icons[2]->renderer()->color, lit);
    EXPECT_EQ(best.text3d()->text, "0:41.3");
    EXPECT_EQ(*engine::get_text(label), "STARS 5 / 36");
}

}  // namespace
