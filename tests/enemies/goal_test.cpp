// The level goal: the finish's state by the zombies left, what entering it does, the finish
// marker and message, and coins.
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/gamestate/finish_trig.h"
#include "game/gamestate/finishcheck.h"
#include "game/gamestate/finishpos.h"
#include "game/gamestate/getcoins.h"

using namespace enemytest;
using game::gameOn;

namespace {

// Emission colours of the finish: red while shut, green while open.
const vec3 kRed{1, 0, 0};
const vec3 kGreen{0, 1, 0};

struct GoalTest : EnemyTest {
    void SetUp() override {
        EnemyTest::SetUp();
        content->add_resource("Prefab/win", {{"name", "win"}});
        content->add_resource("Prefab/coins", {{"name", "coins"}});
    }
    // The collider and renderer go on before the component, because the finish shows its state
    // through both and open() reads them back.
    game::finish_trig& finish(vec3 at = vec3(0)) {
        GameObject& f = w().create("finish");
        f.set_position(at);
        f.add_collider().set_trigger(true);
        f.add_renderer();
        return f.add<game::finish_trig>();
    }
    // The collider decides the answer, and each call also checks that the colour agrees with it.
    bool open(const game::finish_trig& f) {
        const GameObject& o = f.object();
        const bool on = o.collider()->enabled();
        EXPECT_EQ(o.renderer()->emission, on ? kGreen : kRed);
        return on;
    }
};

}  // namespace

TEST_F(GoalTest, FinishOpensTheFrameAfterTheLastEnemyIsGone) {
    auto& f = finish();
    GameObject& a = w().create("enemy");
    GameObject& b = w().create("enemy");
    w().create("enemywall");  // blocked zombies don't keep it shut
    run(1);
    EXPECT_FALSE(open(f));
    w().destroy(a);
    run(1);
    EXPECT_FALSE(open(f));  // one still there
    // The object stays in the world under another name, which is enough: enemies are found by
    // name, so a body left lying does not keep the finish shut.
    b.set_name("dead");
    run(1);
    EXPECT_TRUE(open(f));
    // A newcomer shuts it again, so the state follows the enemies and does not latch once open.
    w().create("enemy");
    run(1);
    EXPECT_FALSE(open(f));
}

TEST_F(GoalTest, CarLevelFinishIsAlwaysOpen) {
    auto& f = finish();
    f.carmode = true;
    w().create("enemy");
    run(1);
    EXPECT_TRUE(open(f));
    EXPECT_FALSE(f.enemy);  // no lookup in car mode
}

TEST_F(GoalTest, ArrowStandsOnThePlayerFacingTheFinish) {
    auto& f = finish({10, 0, 0});
    GameObject& arrow = w().create("arrow");
    f.arowpoint = arrow.ref();
    player({0, 0, 5});
    run(1);
    EXPECT_EQ(arrow.position(), vec3(0, 0, 5));
    // From (0, 0, 5) to (10, 0, 0) is (10, 0, -5), of length sqrt(125), about 11.18, so forward is
    // about (0.894, 0, -0.447).
    EXPECT_NEAR(arrow.forward().x, 10 / std::sqrt(125.0f), 1e-5f);
    EXPECT_NEAR(arrow.forward().z, -5 / std::sqrt(125.0f), 1e-5f);
}

TEST_F(GoalTest, EnteringTheFinish) {
    struct Case {
        // 0 wins the level at once, 1 asks for a scene change instead, and 2 does neither.
        int movieOn;
        const char* name;
        bool win;
        bool scene;
    } cases[] = {
        {0, "Player", true, false},
        {1, "Player", false, true},
        {2, "Player", false, false},
        {0, "Dead", false, false},  // a downed soldier, tagged "Player" still
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.movieOn) + " " + k.name);
        // Each case needs a new world, and running_play() has to follow because gameWin is static
        // and would carry over from the case before.
        world_.reset();
        running_play();
        auto& f = finish({3, 0, 0});
        f.movieOn = k.movieOn;
        f.movienum = "end_movie";
        engine::Collider& soldier = tagged(w(), "Player");
        soldier.object().set_name(k.name);
        // No enemy exists, so one frame is enough to open the finish before the soldier enters.
        run(1);
        f.on_trigger_enter(soldier);
        EXPECT_EQ(gameOn::gameWin, k.win);
        EXPECT_EQ(w().scene_change_pending(), k.scene);
        // The effect goes with either outcome, the win or the scene change, and stays away when
        // nothing happens.
        EXPECT_EQ(w().count("win"), k.win || k.scene ? 1u : 0u);
        if (GameObject* fx = w().find("win")) {
            EXPECT_EQ(fx->position(), vec3(3, 0, 0));
        }
    }
}

TEST_F(GoalTest, FinishMarkerShowsWhileNoEnemyIsLeftDuringPlay) {
    GameObject& marker = w().create("marker");
    auto& fp = w().create("finishpos").add<game::finishpos>();
    fp.finish_pos = marker.ref();
    GameObject& e = w().create("enemy");
    run(1);
    EXPECT_FALSE(marker.active_self());
    e.set_name("dead");
    // Paused together with the enemy's death, so the marker would appear on this frame if the
    // pause were ignored.
    gameOn::gamePause = true;
    run(1);
    EXPECT_FALSE(marker.active_self());  // keeps its state outside play
    gameOn::gamePause = false;
    run(1);
    EXPECT_TRUE(marker.active_self());
}

TEST_F(GoalTest, FinishCheckHidesTheFinishUntilEnoughPeopleAreSaved) {
    GameObject& fin = w().create("finish");
    GameObject& msg = w().create("msg");
    auto& fc = w().create("check").add<game::finishcheck>();
    fc.finishtrig = fin.ref();
    fc.msgs = msg.ref();
    gameOn::gameStart = false;  // hidden from the start, before play runs
    run(1);
    EXPECT_FALSE(fin.active_self());
    EXPECT_FALSE(msg.active_self());
    gameOn::gameStart = true;
    run(5);
    EXPECT_FALSE(fin.active_self());  // 0 of 2 saved
    // Reaches the limit of 2 that running_play() sets in people_lim.
    gameOn::people_save = 2;
    run(1);
    EXPECT_TRUE(fin.active_self());
    EXPECT_TRUE(msg.active_self());
}

TEST_F(GoalTest, CoinHalvesItsDistanceToThePlayerEachFrame) {
    GameObject& coin = w().create("coin");
    coin.add<game::getcoins>();
    GameObject& p = player({8, 0, 0});
    // Halves of 8 are exact in floats, so the distances can be compared for equality.
    for (float left : {4.0f, 2.0f, 1.0f}) {
        run(1);
        EXPECT_EQ(glm::distance(coin.position(), p.position()), left);
    }
    // The tag is still "Player", yet the coin stops at 8 - 1 = 7: it follows the player by name.
    p.set_name("Dead");
    run(1);
    EXPECT_EQ(coin.position(), vec3(7, 0, 0));
}

TEST_F(GoalTest, CoinTakenByThePlayerOrLostToABlockOrTheDepths) {
    struct Case {
        // Null means no contact at all: the coin is only left at height y.
        const char* tag;
        float y;
        float coins;
        bool gone;
        bool effect;
    } cases[] = {
        {"Player", 0, 10, true, true},      {"block", 0, 0, true, false},
        {"Untagged", 0, 0, false, false},   {nullptr, -25.5f, 0, true, false},  // fell below -25
        {nullptr, -24.5f, 0, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag ? k.tag : "falling");
        world_.reset();
        running_play();
        GameObject& coin = w().create("coin");
        coin.set_position({0, k.y, 0});
        auto& c = coin.add<game::getcoins>();
        // Taken beforehand because the coin may be destroyed; the ref then turns null, while the
        // coin reference must not be used again.
        engine::ObjRef ref = coin.ref();
        run(1);
        if (k.tag) c.on_trigger_enter(tagged(w(), k.tag));
        // Gives the removal a frame to take effect before ref is read.
        run(1);
        EXPECT_EQ(gameOn::coins, k.coins);
        EXPECT_EQ(!ref, k.gone);
        EXPECT_EQ(w().count("coins"), k.effect ? 1u : 0u);
    }
}
