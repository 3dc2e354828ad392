// The zombie controller's per-frame step: chase band, reach, idle wander, hurt, renaming, death
// and its drop, the second-chance shuffle, the level's end.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fixture.h"
#include "game/enemies/enemy_2.h"
#include "game/enemies/enemy_fat.h"

using namespace enemytest;
using game::gameOn;

namespace {

struct ZombieTest : EnemyTest {
    // Puts a zombie of the chosen controller at the origin and the player straight ahead on +Z, so
    // the distance is the player's z and facing the player means yaw 0. The path marker's x scale
    // says whether the way is open: 1 is clear, 0 is blocked.
    template <class C = game::enemy_2>
    Rig zombie_facing_player(float dist, float path = 1) {
        Rig r = make_zombie<C>(w(), vec3(0));
        r.path->set_local_scale({path, 1, 1});
        player({0, 0, dist});
        return r;
    }
};

float yaw(const GameObject& o) {
    // Folds 0..360 into -180..180, so that a small turn left, such as 355, reads as -5 and abs()
    // gives the size of the turn.
    float y = o.euler().y;
    return y > 180 ? y - 360 : y;
}

}  // namespace

TEST_F(ZombieTest, ChaseBandAndRemovalRange) {
    struct Case {
        float dist;
        int pos;
        bool moving;
        bool removed;
    } cases[] = {
        {19.9f, 7, true, false},   // inside the band: walks
        {20.0f, 0, false, false},  // at its edge: stands
        {35.0f, 0, false, false},
        {36.0f, 0, false, true},  // beyond 35: removed in that frame
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dist);
        world_.reset();
        Rig r = zombie_facing_player(k.dist);
        run(1);
        EXPECT_EQ(r.gone(), k.removed);
        // A removed zombie's controller and animator must not be read any more.
        if (k.removed) continue;
        EXPECT_EQ(r.pos(), k.pos);
        EXPECT_EQ(r.z->speed > 0, k.moving);
        EXPECT_FLOAT_EQ(r.z->dist, k.dist);
    }
}

TEST_F(ZombieTest, ChaseAcceleratesToItsTopSpeedAndPacesTheAnimation) {
    Rig r = zombie_facing_player(15);
    const float dt = 0.05f;
    run(1, dt);  // start drew speedlim from 5, 6, 7
    EXPECT_GE(r.z->speedlim, 5);
    EXPECT_LE(r.z->speedlim, 7);
    // Pins the random top speed so that the ramp below is the same in every run. It must follow
    // the first frame, because start would draw over it.
    r.z->speedlim = 7;
    // 10 per second: 0.5 a frame at 0.05 s.
    std::map<int, float> playback_after = {{3, 0.5f}, {4, 0.8f}, {9, 0.8f}, {10, 1}, {12, 1}};
    for (int f = 2; f <= 16; ++f) {
        run(1, dt);
        if (playback_after.count(f)) {
            EXPECT_FLOAT_EQ(r.root->animator()->speed, playback_after[f]) << "frame " << f;
        }
    }
    // At 0.5 a frame the limit of 7 is reached in frame 14. The two frames left over let the
    // body's velocity, which lags by one frame, catch up before it is checked.
    EXPECT_FLOAT_EQ(r.z->speed, 7);
    // The body carries last frame's speed along the facing.
    EXPECT_NEAR(r.root->body()->velocity().z, 7, 1e-4f);
}

// For enemy_2 the reach depends on attk: 1.5 for kind 0, 5 for kind 1, otherwise 2. Each reach is
// tested at its exact value, which still strikes, and 0.1 beyond, where the zombie walks on.
TEST_F(ZombieTest, ReachByAttackKind) {
    struct Case {
        bool fat;
        float attk;
        float dist;
        float path;
        int pos;  // 99: left alone
    } cases[] = {
        {false, 0, 1.5f, 1, 1}, {false, 0, 1.6f, 1, 7},
        {false, 1, 5.0f, 1, 1}, {false, 1, 5.1f, 1, 7},
        {false, 2, 2.0f, 1, 1},                           // other kinds keep the reach 2
        {false, 2, 2.1f, 1, 7}, {false, 0, 1.0f, 0, 99},  // within reach, path blocked
        {true, 0, 2.0f, 1, 1},  {true, 0, 2.1f, 1, 7},
        {true, 0, 1.0f, 0, 1},  // the fat one strikes through a blocked path
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.fat ? "enemy_fat" : "enemy_2") + " attk " +
                     std::to_string(k.attk) + " at " + std::to_string(k.dist));
        world_.reset();
        Rig r = k.fat ? zombie_facing_player<game::enemy_fat>(k.dist, k.path)
                      : zombie_facing_player(k.dist, k.path);
        r.z->attk = k.attk;
        // 99 is none of the poses the zombie is expected to set, so finding it afterwards proves
        // that the step left the animator's pos alone.
        r.root->animator()->set_int("pos", 99);
        run(1);
        EXPECT_EQ(r.pos(), k.pos);
        if (k.pos == 1) {
            // A strike passes the attack kind on to the animator as epos, stops the walk at once
            // and plays at 1.5 times the normal pace.
            EXPECT_EQ(r.root->animator()->get_float("epos"), k.attk);
            EXPECT_EQ(r.z->speed, 0);
            EXPECT_FLOAT_EQ(r.root->animator()->speed, 1.5f);
        }
    }
}

// Ten units is inside the chase band and out of reach. A blocked path stops the ordinary zombie
// dead, while falling or a marker value that counts as neither open nor blocked changes neither
// pose nor speed.
TEST_F(ZombieTest, BlockedOrFallingInTheBand) {
    struct Case {
        bool fat;
        float path;
        const char* sensor;
        int pos;
        float speed;
    } cases[] = {
        {false, 0, "grotrue", 0, 0},       {false, 1, "grofalse", 99, 3},
        {false, 0.5f, "grotrue", 99, 3},   {true, 1.5f, "grotrue", 99, 3},  // fat wants exactly 1
        {false, 1.5f, "grotrue", 7, 3.2f}, {true, -1, "grotrue", 99, 3},    // ...and exactly 0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.fat ? "enemy_fat" : "enemy_2") + " path " +
                     std::to_string(k.path) + " " + k.sensor);
        world_.reset();
        Rig r = k.fat ? zombie_facing_player<game::enemy_fat>(10, k.path)
                      : zombie_facing_player(10, k.path);
        // Start has to run first, since it draws speedlim and would overwrite the value set below.
        run(1);
        r.gro->set_name(k.sensor);
        r.root->animator()->set_int("pos", 99);
        r.z->speed = 3;
        r.z->speedlim = 7;
        // A walking zombie gains 10 * 0.02 = 0.2 in this frame, which turns 3 into the 3.2 of the
        // table; the rows that keep 3 did not accelerate.
        run(1, 0.02f);
        EXPECT_EQ(r.pos(), k.pos);
        EXPECT_FLOAT_EQ(r.z->speed, k.speed);
    }
}

TEST_F(ZombieTest, FallingPushBeforeThePlayTestOnlyForTheOrdinaryZombie) {
    for (bool fat : {false, true}) {
        SCOPED_TRACE(fat ? "enemy_fat" : "enemy_2");
        world_.reset();
        Rig r = fat ? zombie_facing_player<game::enemy_fat>(10) : zombie_facing_player(10);
        // One frame in normal play, so that start is over before the pause begins.
        run(1);
        gameOn::gamePause = true;
        r.gro->set_name("grofalse");
        r.root->body()->set_velocity({1, 0, 2});
        r.root->animator()->set_int("pos", 99);
        run(1);
        EXPECT_EQ(r.pos(), 99);  // frozen
        // The ordinary zombie is given its downward 15 even in a pause, because that push comes
        // before the test for running play; the fat one's comes after it and is skipped.
        EXPECT_FLOAT_EQ(r.root->body()->velocity().y, fat ? 0.0f : -15.0f);
    }
}

TEST_F(ZombieTest, IdleTurnsOnceEveryTwoSecondsThenFacesThePlayerAgain) {
    // 25 lies between the chase band's edge at 20 and the removal range at 35, so the zombie
    // stands idle for the whole test.
    Rig r = zombie_facing_player(25);
    std::vector<int> turned;
    for (int f = 1; f <= 100; ++f) {  // 5 s at 0.05 s
        run(1, 0.05f);
        EXPECT_EQ(r.pos(), 0);
        // The player is at yaw 0, so any other yaw marks a frame with an idle turn. The turn is at
        // most 100 degrees a second times the step, here 5 degrees.
        if (std::abs(yaw(*r.root)) > 1e-3f) {
            turned.push_back(f);
            EXPECT_LE(std::abs(yaw(*r.root)), 100 * 0.05f);
        }
    }
    // Just past 2 s, and 2 s later again; each turn is undone by the next frame's facing.
    ASSERT_EQ(turned.size(), 2u);
    // 41 steps of 0.05 make 2.05, the first sum above 2 s. The next turn falls near frame 82 and a
    // third would need about 123, so 100 frames hold exactly two. The tolerance of one frame
    // covers float rounding.
    EXPECT_NEAR(turned[0], 41, 1);
    EXPECT_NEAR(turned[1] - turned[0], 41, 1);
}

TEST_F(ZombieTest, AHitFlinchesForJustOverASecond) {
    Rig r = zombie_facing_player(10);
    run(5);
    // An x scale of 0 on this marker is the signal for a hit. The zombie itself sets it back to 1
    // when the flinch ends, which is what ends the loop below.
    r.hurt->set_local_scale({0, 1, 1});
    int frames = 0;
    while (r.hurt->local_scale().x == 0 && frames < 200) {
        run(1);
        ++frames;
        if (frames == 20) r.hurt->set_local_scale({0, 1, 1});  // a second hit does not lengthen it
        if (r.hurt->local_scale().x == 0) {
            EXPECT_EQ(r.pos(), 2);
            EXPECT_EQ(r.z->speed, 0);
        }
    }
    EXPECT_EQ(frames, 51);  // 51 x 0.02 first exceeds 1 s
    EXPECT_EQ(r.hurt->local_scale(), vec3(1));
    // The timer has to return to zero, or the next hit would flinch for less than the full time.
    EXPECT_EQ(r.z->hurt_tim, 0);
    run(1);
    EXPECT_EQ(r.pos(), 7);
}

TEST_F(ZombieTest, NamesFollowThePathMarker) {
    Rig r = zombie_facing_player(10);
    // The steps run in order on one zombie and each starts from the names the last one left. The
    // value 0.5 comes once after open and once after blocked, to show that it keeps whichever
    // names were there.
    struct Step {
        float path;
        const char* self;
        const char* hit;
    } steps[] = {
        {1, "enemy", "enemyhit"},    {0.5f, "enemy", "enemyhit"},  // in between keeps names
        {0, "enemywall", "wallhit"}, {0.5f, "enemywall", "wallhit"}, {1.2f, "enemy", "enemyhit"},
    };
    for (const Step& s : steps) {
        r.path->set_local_scale({s.path, 1, 1});
        run(1);
        EXPECT_EQ(r.root->name(), s.self) << "path " << s.path;
        EXPECT_EQ(r.hit->name(), s.hit) << "path " << s.path;
    }
    gameOn::gamePause = true;  // names are kept while frozen
    r.path->set_local_scale({0, 1, 1});
    run(1);
    EXPECT_EQ(r.root->name(), "enemy");
}

TEST_F(ZombieTest, DeathIsFinalAndTheZombieGoesFiveSecondsLater) {
    for (bool fat : {false, true}) {
        SCOPED_TRACE(fat ? "enemy_fat" : "enemy_2");
        world_.reset();
        // With this unlock level the only possible drop is gg1, so its count can be checked
        // exactly.
        gameOn::gun_unlock = 2;
        Rig r = fat ? zombie_facing_player<game::enemy_fat>(10) : zombie_facing_player(10);
        r.root->add_collider();
        run(5);
        r.map->set_active(true);
        // Damage can carry the bar past zero, so a negative scale must count as dead too. Death
        // then tidies it: the fat zombie sets x to 0, the ordinary one the whole scale.
        r.bar->set_local_scale({-0.05f, 1, 1});
        run(1);
        EXPECT_EQ(r.root->name(), "dead");
        EXPECT_EQ(r.hit->name(), "edead");
        EXPECT_EQ(r.root->layer(), 2);
        EXPECT_TRUE(r.root->body()->kinematic());
        EXPECT_TRUE(r.root->collider()->trigger());
        EXPECT_EQ(r.bar->local_scale(), fat ? vec3(0, 1, 1) : vec3(0));
        EXPECT_TRUE(r.pos() == 4 || r.pos() == 5);
        // The death pose is one of two, 4 or 5, and diepos holds the one that was picked.
        EXPECT_EQ(r.pos(), r.z->diepos);
        EXPECT_FALSE(r.map->active_self());
        EXPECT_EQ(w().count("gg1"), 1u);
        const float died = w().time().time;
        while (!r.gone() && w().time().time < died + 6) {
            run(1);
            EXPECT_EQ(r.root->name(), "dead");
        }
        EXPECT_EQ(w().count("gg1"), 1u);  // dropped once
        // The five seconds run from the frame of death; the margin allows for one step of 0.02 and
        // rounding.
        EXPECT_NEAR(w().time().time - died, 5, 0.03f);
    }
}

TEST_F(ZombieTest, DropFollowsUnlockedWeaponsAndCarMode) {
    struct Case {
        bool fat;
        int gun_unlock;
        bool car;
        std::set<std::string> drops;
    } cases[] = {
        {false, 1, false, {}},
        {false, 2, false, {"gg1"}},
        {false, 3, false, {"gg1", "gg2"}},
        {false, 4, false, {"gg1", "gg2", "gg3"}},
        {false, 5, false, {"gg1", "gg2", "gg3", "gg4", "gg5"}},  // gg4 too: bombs are unlocked
        {true, 5, false, {"gg1", "gg2", "gg3", "gg4", "gg5"}},
        {false, 5, true, {"gg5"}},
        {true, 5, true, {"gg5"}},
        {false, 4, true, {}},
    };
    // Enough zombies that each possible drop is practically sure to turn up, so the set seen can
    // be compared exactly with the table.
    constexpr int kZombies = 250;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.fat ? "enemy_fat" : "enemy_2") + " unlock " +
                     std::to_string(k.gun_unlock) + (k.car ? " car" : ""));
        world_.reset();
        // Both settings are static and outlive the world, so every case sets both and nothing
        // carries over from the case before.
        gameOn::gun_unlock = k.gun_unlock;
        gameOn::carmode = k.car;
        std::vector<Rig> rigs;
        for (int i = 0; i < kZombies; ++i)
            rigs.push_back(k.fat ? make_zombie<game::enemy_fat>(w(), vec3(0))
                                 : make_zombie<game::enemy_2>(w(), vec3(0)));
        // Lets every zombie start before its bar is emptied. There is no player here, so none of
        // them chases or is removed for distance.
        run(1);
        for (Rig& r : rigs) r.bar->set_local_scale({0, 1, 1});
        run(2);
        std::set<std::string> seen;
        std::size_t total = 0;
        for (int n = 1; n <= 5; ++n) {
            const std::string name = "gg" + std::to_string(n);
            const std::size_t c = w().count(name);
            if (c) seen.insert(name);
            total += c;
            // Five equally likely numbers: about 50 each.
            if (k.gun_unlock == 5 && !k.car) {
                // With 250 even draws among five the mean is 50 and the standard deviation about
                // 6.3, so the bounds lie roughly four deviations or more away and a fair draw
                // hardly ever breaks them.
                EXPECT_GT(c, 25u) << name;
                EXPECT_LT(c, 80u) << name;
            }
        }
        EXPECT_EQ(seen, k.drops);
        if (!k.car && k.gun_unlock > 1) {
            // Outside car mode, once a second weapon level is unlocked, every death drops exactly
            // one item. Car mode is left out because a death there may drop nothing.
            EXPECT_EQ(total, static_cast<std::size_t>(kZombies));
        }
    }
}

TEST_F(ZombieTest, SecondChanceShuffleAndResume) {
    Rig r = zombie_facing_player(10);
    run(10);
    gameOn::re_chance = true;
    r.root->body()->set_velocity(vec3(0));  // the chase's velocity is not the shuffle's doing
    const vec3 before = r.root->position();
    for (int i = 0; i < 50; ++i) {  // one second
        run(1);
        EXPECT_EQ(r.pos(), 7);
        // Ten frames of chase had built up a speed of about 2; the shuffle replaces it with 0.5
        // and does not add to it.
        EXPECT_EQ(r.z->speed, 0.5f);
    }
    // Half a unit a second along its own axis; the player ahead keeps it facing +Z.
    const vec3 moved = r.root->position() - before;
    // Fifty steps of 0.02 s at 0.5 a second make 0.5. With the body's velocity cleared, all of
    // this comes from the shuffle.
    EXPECT_NEAR(moved.z, 0.5f, 1e-4f);
    gameOn::re_chance = false;
    run(1);
    EXPECT_FLOAT_EQ(r.z->speed, 0.5f + 10 * kStep);  // resumes from the shuffle's speed
}

TEST_F(ZombieTest, TheLevelsEndRemovesLivingAndDeadZombies) {
    for (int which : {0, 1, 2}) {
        world_.reset();
        // Clears the end or pause flag that the previous pass set.
        running_play();
        Rig alive = zombie_facing_player(10);
        Rig dead = make_zombie<game::enemy_fat>(w(), {3, 0, 0});
        run(2);
        // An empty bar kills the second zombie in the next frame. It would then lie there for five
        // seconds, so being gone one frame after the flag is set can only be the level's end.
        dead.bar->set_local_scale({0, 1, 1});
        run(1);
        if (which == 0) gameOn::gameWin = true;
        if (which == 1) gameOn::gameOver = true;
        if (which == 2) gameOn::gamePause = true;  // a pause is no end
        run(1);
        EXPECT_EQ(alive.gone(), which != 2) << which;
        EXPECT_EQ(dead.gone(), which != 2) << which;
    }
}

TEST_F(ZombieTest, NoPlayerKeepsCourse) {
    Rig r = make_zombie<game::enemy_2>(w(), vec3(0));
    GameObject& p = player({0, 0, 10});
    run(10);
    // About 2 after ten frames, well below the lowest top speed of 5, so any further acceleration
    // would show in the comparison below.
    const float speed = r.z->speed;
    EXPECT_GT(speed, 0);
    p.set_name("Dead");
    r.root->animator()->set_int("pos", 99);
    run(5);
    EXPECT_EQ(r.pos(), 99);
    EXPECT_EQ(r.z->speed, speed);
    // The zombie lets go of a player it can no longer find by name, though the object itself still
    // exists.
    EXPECT_FALSE(r.z->player);
    // Keeping course means walking on: the body still carries the last speed along the old facing.
    EXPECT_NEAR(r.root->body()->velocity().z, speed, 1e-4f);
}
