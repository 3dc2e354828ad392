// Firing: single shots from animation events, the automatic fire step and its timers, hand bombs,
// the end of a firing animation, and a missing aim marker.
#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"

using namespace combattest;

namespace {

struct ShootonTest : CombatTest {
    FireRig rig;
    void SetUp() override {
        CombatTest::SetUp();
        rig = make_fire_rig(w());
        w().frame(kFrame);  // start
    }
    // One frame of `dt`, then one automatic fire step with that frame's elapsed seconds.
    void auto_frame(float dt) {
        w().frame(dt);
        rig.call("shoot_on_auto");
    }
};

struct Firearm {
    int gun;
    int* limit;
    const char* shot;
    const char* impact;
    const char* point;
};
const Firearm kFirearms[] = {
    {1, &gameOn::pistol_limit, "pshot", "pimpact", "posA"},
    {2, &gameOn::rifel_limit, "rshot", "rimpact", "posB"},
    {3, &gameOn::shot_limit, "sshot", "simpact", "posC"},
};

}  // namespace

TEST_F(ShootonTest, StartResetsTimersAndFlagAndFreesTheMarker) {
    rig.s->timA = rig.s->timB = rig.s->timC = rig.s->timD = 7;
    rig.s->timBA = 2.5f;
    shooton::shootOOn = true;
    rig.s->start();
    EXPECT_EQ(rig.s->timA, 1);
    EXPECT_EQ(rig.s->timB, 0.2f);
    EXPECT_EQ(rig.s->timC, 1);
    EXPECT_EQ(rig.s->timD, 0);
    EXPECT_EQ(rig.s->timBA, 2.5f);  // the burst cycle survives a start
    EXPECT_FALSE(shooton::shootOOn);

    // The first frame detached the marker: turning the soldier leaves it where it was.
    EXPECT_EQ(rig.marker->parent(), nullptr);
    rig.soldier->set_euler({0, 90, 0});
    EXPECT_NEAR(rig.marker->position().z, 10, 1e-5f);
}

TEST_F(ShootonTest, LastRoundFiresOnceThenSilentThenAutoFallsBackToKnife) {
    for (const Firearm& f : kFirearms) {
        SCOPED_TRACE(f.shot);
        selectgun::gun_num = f.gun;
        *f.limit = 1;
        const std::size_t shots = count(f.shot), impacts = count(f.impact);

        rig.call("shoot_on");
        EXPECT_EQ(count(f.shot), shots + 1);
        EXPECT_EQ(count(f.impact), impacts + 1);
        EXPECT_EQ(*f.limit, 0);
        // Spawned at the muzzle point with its rotation, and at the marker.
        GameObject* point = rig.soldier->find_child(f.point);
        EXPECT_EQ(w().find(f.shot)->position(), point->position());
        EXPECT_EQ(w().find(f.impact)->position(), rig.marker->position());

        rig.call("shoot_on");  // empty: silent, weapon kept
        EXPECT_EQ(count(f.shot), shots + 1);
        EXPECT_EQ(*f.limit, 0);
        EXPECT_EQ(selectgun::gun_num, f.gun);

        rig.call("shoot_on_auto");  // empty: the knife
        EXPECT_EQ(selectgun::gun_num, 0);
        EXPECT_EQ(count(f.shot), shots + 1);
        EXPECT_EQ(*f.limit, 0);
    }
}

TEST_F(ShootonTest, SingleShotFiresOnlyTheSelectedFirearm) {
    for (int gun : {0, 4, 5, -1}) {
        SCOPED_TRACE(gun);
        selectgun::gun_num = gun;
        rig.call("shoot_on");
        EXPECT_EQ(gameOn::pistol_limit + gameOn::rifel_limit + gameOn::shot_limit, 130);
        EXPECT_EQ(gameOn::bom_limit, 3);
        EXPECT_EQ(selectgun::gun_num, gun);
    }
    EXPECT_EQ(count("pshot") + count("rshot") + count("sshot") + count("bomb"), 0u);
}

TEST_F(ShootonTest, SingleShotsMoveTheAutomaticTimers) {
    // A single pistol shot restarts the interval: the next automatic shot waits a second.
    selectgun::gun_num = 1;
    rig.call("shoot_on");
    for (int i = 0; i < 3; ++i) auto_frame(0.3f);
    EXPECT_EQ(gameOn::pistol_limit, 19);
    auto_frame(0.3f);
    EXPECT_EQ(gameOn::pistol_limit, 18);

    // A single rifle shot at the end of the burst cycle wraps it to 0 and still fires.
    selectgun::gun_num = 2;
    rig.s->timBA = 2.99f;
    w().frame(0.02f);
    rig.call("shoot_on");
    EXPECT_EQ(rig.s->timBA, 0);
    EXPECT_EQ(rig.s->timB, 0);
    EXPECT_EQ(gameOn::rifel_limit, 99);
}

TEST_F(ShootonTest, RifleBurstTimelineAtThirtyMilliseconds) {
    selectgun::gun_num = 2;
    std::vector<int> shots;
    for (int frame = 1; frame <= 110; ++frame) {
        const int before = gameOn::rifel_limit;
        const std::size_t impacts = count("rimpact");
        auto_frame(0.03f);
        if (gameOn::rifel_limit != before) {
            shots.push_back(frame);
            EXPECT_EQ(gameOn::rifel_limit, before - 1);
            EXPECT_EQ(count("rimpact"), impacts + 1);
        }
    }
    // Ten shots 7 frames apart, a pause from frame 67 (2 s gathered) to 101 (over 3 s: the cycle
    // restarts), then the next burst.
    EXPECT_EQ(shots, (std::vector<int>{1, 8, 15, 22, 29, 36, 43, 50, 57, 64, 102, 109}));
    EXPECT_EQ(count("rshot"), 12u);
}

TEST_F(ShootonTest, PistolAndShotgunAutoFireAtOnceThenOncePerSecond) {
    for (const Firearm& f : {kFirearms[0], kFirearms[2]}) {
        SCOPED_TRACE(f.shot);
        rig.s->start();
        selectgun::gun_num = f.gun;
        std::vector<int> shots;
        for (int frame = 1; frame <= 12; ++frame) {
            const int before = *f.limit;
            auto_frame(0.25f);
            if (*f.limit != before) shots.push_back(frame);
        }
        // 1.25 s gathered on the first call; then exactly 1 s is not enough, 1.25 s is.
        EXPECT_EQ(shots, (std::vector<int>{1, 6, 11}));
        EXPECT_EQ(count(f.shot), 3u);
    }
}

TEST_F(ShootonTest, KnifeHoldsTheStrokeForOneSecondOfEachCycle) {
    selectgun::gun_num = 0;
    std::vector<bool> stroke;
    for (int i = 0; i < 10; ++i) {
        rig.set_pos(0);
        auto_frame(0.25f);
        stroke.push_back(rig.pos() == 2);
    }
    // 0.25 .. 0.75 s: stroke; 1.0 s: left to the soldier; 1.25 s: over 1.2, the cycle restarts.
    EXPECT_EQ(stroke, (std::vector<bool>{1, 1, 1, 0, 0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(selectgun::gun_num, 0);
}

TEST_F(ShootonTest, AutoStepWithBombs) {
    struct Case {
        int bombs;
        int pos;
        int pos_after;
        int gun_after;
    } cases[] = {
        {2, 0, 3, 4},  // the throw starts; its animation releases the bomb
        {2, 2, 2, 0},  // the firing stance shows: no throw, the knife
        {2, 1, 1, 0},  // walking
        {0, 0, 0, 0},  // none left
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pos);
        selectgun::gun_num = 4;
        gameOn::bom_limit = k.bombs;
        rig.set_pos(k.pos);
        rig.call("shoot_on_auto");
        EXPECT_EQ(rig.pos(), k.pos_after);
        EXPECT_EQ(selectgun::gun_num, k.gun_after);
        EXPECT_EQ(gameOn::bom_limit, k.bombs);
    }
    EXPECT_EQ(count("bomb"), 0u);
}

TEST_F(ShootonTest, BombReleaseIgnoresTheWeapon) {
    struct Case {
        int bombs, gun;
        std::size_t spawned;
        int left;
    } cases[] = {{0, 4, 0, 0}, {1, 4, 1, 0}, {1, 0, 1, 0}, {1, 2, 1, 0}, {3, 4, 1, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.bombs << " bombs, gun " << k.gun);
        gameOn::bom_limit = k.bombs;
        selectgun::gun_num = k.gun;
        const std::size_t before = count("bomb");
        rig.call("bomthrough");
        EXPECT_EQ(count("bomb"), before + k.spawned);
        EXPECT_EQ(gameOn::bom_limit, k.left);
        EXPECT_EQ(selectgun::gun_num, k.gun);
    }
    // Released at posD.
    EXPECT_EQ(w().find("bomb")->position(), rig.s->posD->position());
}

TEST_F(ShootonTest, WithoutTargetAutoFireStillShootsButLeavesNoImpact) {
    // The scene's marker goes by another name: the automatic step finds no "Target".
    rig.marker->set_name("Marker");
    for (const Firearm& f : kFirearms) {
        SCOPED_TRACE(f.shot);
        rig.s->start();
        selectgun::gun_num = f.gun;
        const int before = *f.limit;
        auto_frame(0.3f);
        EXPECT_EQ(*f.limit, before - 1);
        EXPECT_EQ(count(f.shot), 1u);
        EXPECT_EQ(count(f.impact), 0u);
    }
    EXPECT_EQ(rig.s->target.get(), nullptr);

    // A marker created later is followed from the next call on.
    GameObject& later = w().create("Target");
    later.set_position({3, 0, 4});
    selectgun::gun_num = 1;
    auto_frame(0.3f);
    ASSERT_EQ(count("pimpact"), 1u);
    EXPECT_EQ(w().find("pimpact")->position(), vec3(3, 0, 4));
}

TEST_F(ShootonTest, AniReturnEndsTheFiringAnimation) {
    rig.set_pos(2);
    shooton::shootOOn = true;
    rig.call("ani_return");
    EXPECT_EQ(rig.pos(), 0);
    EXPECT_FALSE(shooton::shootOOn);
}
