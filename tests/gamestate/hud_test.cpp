// What the HUD and result panels show, from the game state and the stored coins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/format.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/huds.h"
#include "game/gamestate/hudsGO.h"
#include "game/gamestate/hudsGW.h"
#include "game/gamestate/levelbar.h"
#include "game/gamestate/levelbar1.h"
#include "game/gamestate/life_check.h"
#include "game/gamestate/stars_count.h"
#include "game/gamestate/vocabulary.h"

using game::gameOn;

namespace {

struct HudTest : ::testing::Test {
    engine::World w;
    // The game state is static and outlives each test's world, so it is put back before every
    // test. Without this the level, life or coins of one test would show up in the next.
    void SetUp() override { engine::Registry::instance().reset_statics(); }

    // Text labels; slot 0 is left empty, as the components never write it.
    std::vector<engine::TextRef> labels(int n) {
        // `n` counts the slots, not the labels: labels(3) gives an empty slot 0 followed by label1
        // and label2, so an index here is the same as the index in the component's array.
        std::vector<engine::TextRef> out{engine::TextRef()};
        for (int i = 1; i < n; ++i) {
            auto& o = w.create("label" + std::to_string(i));
            o.add_ui();
            out.push_back(o.ref());
        }
        return out;
    }
    std::vector<engine::ObjRef> icons(int n) {
        std::vector<engine::ObjRef> out;
        for (int i = 0; i < n; ++i) out.push_back(w.create("icon" + std::to_string(i)).ref());
        return out;
    }
    // Needs a slot that holds a live label; slot 0 cannot be read this way.
    static std::string text(const engine::TextRef& t) { return *engine::get_text(*t); }
    // Writes one digit per icon, so three lit out of five reads "11100". It uses each icon's own
    // flag, whatever its parents do.
    static std::string row(const std::vector<engine::ObjRef>& icons) {
        std::string s;
        for (auto& i : icons) s += i->active_self() ? '1' : '0';
        return s;
    }
    void frame() { w.frame(1.0f / 60); }
};

}  // namespace

TEST(NumberFormat, IntsInDecimalFloatsInGeneralFormat) {
    EXPECT_EQ(game::int_text(0), "0");
    EXPECT_EQ(game::int_text(-12), "-12");
    // Seven significant digits are kept. 1234567 just fits and prints plainly, while 12345678 has
    // eight, so it is rounded and goes to exponent form. Negative zero loses its sign.
    const std::pair<float, const char*> floats[] = {
        {120, "120"}, {2.5f, "2.5"},        {0.1f, "0.1"},
        {250, "250"}, {1234567, "1234567"}, {12345678, "1.234568e+07"},
        {-3, "-3"},   {-0.0f, "0"},
    };
    for (auto [v, s] : floats) EXPECT_EQ(game::float_text(v), s) << v;
}

TEST_F(HudTest, PlayHudShowsLevelCountdownAndLife) {
    struct Case {
        int level;
        float hurt_tim, life;
        const char *level_text, *countdown;
    };
    // The countdown rounds up: 4.2 shows 5, exactly 4.0 shows 4, and 0.01 still shows 1. At -0.01
    // rounding up gives zero, which must not print as "-0".
    const Case cases[] = {
        {3, 5, 1, "Levels: 3", "5"},          {3, 4.2f, 0.35f, "Levels: 3", "5"},
        {12, 4.0f, 0.9f, "Levels: 12", "4"},  {1, 0.01f, 0, "Levels: 1", "1"},
        {1, -0.01f, -0.1f, "Levels: 1", "0"},  // the countdown ran just past zero
    };
    auto& bar = w.create("lifebar");
    auto& h = w.create("hud").add<game::huds>();
    h.txt = labels(3);
    h.lifebar = bar.ref();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hurt_tim);
        gameOn::level = c.level, gameOn::hurt_tim = c.hurt_tim, gameOn::life = c.life;
        frame();
        EXPECT_EQ(text(h.txt[1]), c.level_text);
        EXPECT_EQ(text(h.txt[2]), c.countdown);
        // Life goes into the width unchanged, without a clamp: the last case expects a width of
        // -0.1.
        EXPECT_EQ(bar.local_scale(), engine::vec3(c.life, 1, 1));
    }
}

TEST_F(HudTest, ResultPanelsShowTheBankedCoins) {
    w.store().set_float(game::vocab::key::coins, 250);
    gameOn::level = 4;
    gameOn::coins = 30;  // not banked yet: not shown
    auto& go = w.create("over").add<game::hudsGO>();
    go.txt = labels(2);
    auto& gw = w.create("won").add<game::hudsGW>();
    gw.txt = labels(4);
    frame();
    // The two panels word their caption differently: this one has a space before the colon, the
    // winning panel below has none.
    EXPECT_EQ(text(go.txt[1]), "Total Coins : 250");
    EXPECT_EQ(text(gw.txt[1]), "4");
    EXPECT_EQ(text(gw.txt[2]), "5");
    EXPECT_EQ(text(gw.txt[3]), "Total Coins: 250");

    // The next level is taken when the panel first runs; the won level follows the state.
    gameOn::level = 9;
    w.store().set_float(game::vocab::key::coins, 2.5f);
    frame();
    EXPECT_EQ(text(gw.txt[1]), "9");
    // Still 4 + 1 from the first frame; reading the level again would give 10.
    EXPECT_EQ(text(gw.txt[2]), "5");
    EXPECT_EQ(text(go.txt[1]), "Total Coins : 2.5");
}

TEST_F(HudTest, ShortLabelArraysWriteWhatIsThere) {
    auto& h = w.create("hud").add<game::huds>();
    // Two slots mean that index 2 is past the end for the HUD, and indices 2 and 3 for the winning
    // panel. The components have to check the length before each write, and an unset life bar must
    // not stop the level label.
    h.txt = labels(2);  // no countdown label, no life bar
    auto& gw = w.create("won").add<game::hudsGW>();
    gw.txt = labels(2);
    gameOn::level = 6;
    frame();
    EXPECT_EQ(text(h.txt[1]), "Levels: 6");
    EXPECT_EQ(text(gw.txt[1]), "6");
}

TEST_F(HudTest, HeartsFollowWholeValuesOfLife) {
    auto& lc = w.create("hearts").add<game::life_check>();
    lc.heart = icons(5);
    // The steps share one row of hearts, so each expectation builds on the one before. A whole
    // value sets the row, 3 giving "11100"; a fraction leaves it alone. That is why 0.9 keeps the
    // heart lit by 1, while 0.5 after 0 keeps the row dark.
    const std::pair<float, const char*> steps[] = {
        {1, "10000"},    {0.9f, "10000"}, {0.3f, "10000"}, {0, "00000"},
        {0.5f, "00000"}, {3, "11100"},    {5, "11111"},    {2, "11000"},
    };
    for (auto [life, hearts] : steps) {
        gameOn::life = life;
        frame();
        EXPECT_EQ(row(lc.heart), hearts) << life;
    }
}

TEST_F(HudTest, StarsShowOnlyOnceTheLevelIsNoLongerLive) {
    auto& sc = w.create("stars").add<game::stars_count>();
    sc.stars = icons(3);
    struct Step {
        bool gameon;
        int star_i;
        const char* stars;
    };
    // These steps also build on each other. The first "111" is simply how the icons were created.
    // When the level is over, 2 gives "110"; 7 is no valid count and changes nothing, and a live
    // level ignores 3 until gameon turns false.
    const Step steps[] = {
        {true, 0, "111"},  {false, 0, "000"}, {false, 2, "110"},
        {false, 7, "110"}, {true, 3, "110"},  {false, 3, "111"},
    };
    for (const auto& s : steps) {
        gameOn::gameon = s.gameon;
        game::stars_count::star_i = s.star_i;
        frame();
        EXPECT_EQ(row(sc.stars), s.stars) << s.gameon << " " << s.star_i;
    }
}

TEST_F(HudTest, LevelBarFillsInTwentySecondsOfPlayAndHoldsDuringTheOffer) {
    auto& bar = w.create("bar");
    auto& lb = w.create("levelbar").add<game::levelbar>();
    lb.level_bar = bar.ref();
    // Set after the component is added but before its first frame, so it is the first run that has
    // to clear the old value.
    game::levelbar::levbar = 0.5f;  // left by an earlier level
    gameOn::gameon = gameOn::gameStart = true;
    frame();  // starts at empty
    EXPECT_EQ(bar.local_scale(), engine::vec3(0, 1, 1));

    auto play = [&](float seconds) {
        // Adding 0.5 before the cut to int rounds to the nearest frame, so a product just short of
        // a whole number does not lose one. play(19) runs 1140 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) frame();
    };
    play(19);
    EXPECT_LT(bar.local_scale().x, 1.0f);
    // 19 of 20 seconds is 0.95; the limit sits a little lower to leave room for a frame of delay.
    EXPECT_GT(bar.local_scale().x, 0.94f);

    // The second-chance offer stops it.
    gameOn::re_chance = true;
    // Read before a frame has run with the offer on, so even a single step taken after it began
    // would be noticed.
    const float held = bar.local_scale().x;
    play(5);
    EXPECT_EQ(bar.local_scale().x, held);
    gameOn::re_chance = false;

    // 20 s of play in all, and the frame that shows the last step.
    play(1);
    frame();
    EXPECT_GE(bar.local_scale().x, 1.0f);
    // A full bar takes 20 * 60 = 1200 frames, so one step is about 0.0008. The limit allows the
    // bar to pass 1 by about two steps, but not to keep growing.
    EXPECT_LT(bar.local_scale().x, 1.002f);
    EXPECT_EQ(bar.local_scale().y, 1.0f);
    const float full = bar.local_scale().x;
    play(10);
    EXPECT_EQ(bar.local_scale().x, full);  // stops at the first value at or above 1
}

TEST_F(HudTest, SubLevelBarIsTwiceTheSubLevel) {
    auto& bar = w.create("bar");
    auto& lb = w.create("sub").add<game::levelbar1>();
    lb.level_bar = bar.ref();
    frame();
    EXPECT_EQ(bar.local_scale(), engine::vec3(0, 1, 1));
    // A component that read this on each frame would move the bar away from 0 in the check below.
    gameOn::Sublevel = 3;  // taken when it first runs only
    frame();
    EXPECT_EQ(bar.local_scale(), engine::vec3(0, 1, 1));
}
