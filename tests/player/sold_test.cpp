// The soldier's per-frame step: stick reach, walk-to-run ramp, firing stance, the fall-back out of
// the level, rays, hits, death and the second-chance countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "fixture.h"

using namespace playertest;
using game::gameOn;
using game::selectgun;
using game::shooton;

namespace {

struct SoldTest : PlayerTest {
    Soldier sol;
    GameObject* joyB = nullptr;

    void fresh() {
        world_.reset();
        engine::Registry::instance().reset_statics();
        running_play();
    }
    Soldier& soldier(bool with_ground = true) {
        sol = make_soldier(w(), vec3(0), with_ground);
        return sol;
    }
    // The stick point, `offset` from the soldier.
    void stick(vec3 offset) {
        if (!joyB) joyB = &w().create("joyB");
        joyB->set_position(sol.root->position() + offset);
    }
    engine::Collider& volume(const char* tag) {
        GameObject& o = w().create(tag);
        o.set_tag(tag);
        o.set_position({50, 0, 50});  // far away: only the direct calls below touch the soldier
        return o.add_collider();
    }
    float yaw(const GameObject& o) const {
        const float y = o.euler().y;
        return y > 180 ? y - 360 : y;
    }
};

}  // namespace

TEST_F(SoldTest, StickReachOfAtMostTwoTenthsIdles) {
    struct Case {
        const char* what;
        std::optional<float> reach;  // none: no stick point in the scene
        bool walks;
    } cases[] = {
        {"centred", 0.0f, false},
        {"exactly 0.2", 0.2f, false},
        {"just past", 0.21f, true},
        {"no stick point", std::nullopt, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        joyB = nullptr;
        soldier();
        if (k.reach) {
            stick({0, 0, *k.reach});
            ASSERT_EQ(glm::distance(sol.root->position(), joyB->position()), *k.reach);
        }
        input().set_axis("camX", 1);
        input().set_axis("camY", 1);
        run(1);
        EXPECT_FLOAT_EQ(sol.s->joy_dist, k.reach.value_or(0));
        if (k.walks) {
            EXPECT_EQ(sol.pos(), 1);
            EXPECT_FLOAT_EQ(sol.s->speed, 1.1f);  // start's 1 plus one frame of ramp
            EXPECT_FLOAT_EQ(sol.root->position().x, 1.1f * kStep);
        } else {
            EXPECT_EQ(sol.pos(), 0);
            EXPECT_EQ(sol.s->speed, 0);
            run(2);
            EXPECT_EQ(sol.root->position(), vec3(0)) << "the axes must not move a standing soldier";
        }
    }
}

TEST_F(SoldTest, WalkRampsToRunAndStopsGrowingPastFivePointOne) {
    soldier();
    selectgun::gun_num = 3;
    stick(vec3(0));
    run(1, kExact);  // standing: speed 0
    ASSERT_EQ(sol.s->speed, 0);
    stick({0, 0, 1});  // the move axes stay at 0, so the soldier stays where it is
    struct Row {
        int frames;  // walking frames so far
        float speed;
        int pos;
    } rows[] = {{1, 0.15625f, 1},
                {31, 4.84375f, 1},
                {32, 5.0f, 10},
                {33, 5.15625f, 10},
                {60, 5.15625f, 10}};
    int done = 0;
    for (const Row& r : rows) {
        run(r.frames - done, kExact);
        done = r.frames;
        SCOPED_TRACE(r.frames);
        EXPECT_EQ(sol.s->speed, r.speed);
        EXPECT_EQ(sol.pos(), r.pos);
    }
    EXPECT_EQ(sol.anim().get_float("walkpos"), 3);
}

TEST_F(SoldTest, FiringSpeedsAndStanceByWeapon) {
    for (int gun = 0; gun <= 4; ++gun) {
        SCOPED_TRACE(gun);
        fresh();
        joyB = nullptr;
        soldier();
        selectgun::gun_num = gun;
        shooton::shootOOn = true;
        input().set_button("shoot", true);
        stick({1, 0, 0});  // to the right: walking, but the body keeps facing ahead while firing
        run(1);
        EXPECT_EQ(sol.s->speed, gun == 0 ? 2 : 4);
        EXPECT_EQ(sol.pos(), 2);
        EXPECT_EQ(sol.anim().get_float("shootpos"), gun);
        EXPECT_NEAR(yaw(*sol.lookB), 0, 1e-4f);
        stick(vec3(0));  // standing while firing keeps the stance
        run(1);
        EXPECT_EQ(sol.s->speed, 0);
        EXPECT_EQ(sol.pos(), 2);
        // Walking backwards (bound in the scene): firing speeds, or its own without firing.
        ASSERT_TRUE(w().call(*sol.root, "sold", "OnwalkRev"));
        EXPECT_EQ(sol.s->speed, gun == 0 ? 2 : 4);
        shooton::shootOOn = false;
        ASSERT_TRUE(w().call(*sol.root, "sold", "OnwalkRev"));
        EXPECT_EQ(sol.s->speed, gun == 0 ? 1 : 3);
        EXPECT_EQ(sol.pos(), 1);
    }
}

TEST_F(SoldTest, BodyFacesTheStickExceptWhileFiring) {
    soldier();
    stick({1, 0, 0});
    run(1);
    EXPECT_NEAR(yaw(*sol.lookB), 90, 1e-3f);
    run(1);
    EXPECT_NEAR(yaw(*sol.body), 90, 1e-3f);  // one frame behind the guide
    EXPECT_NEAR(yaw(*sol.root), 0, 1e-4f) << "the heading turns only with the turn axis";
    shooton::shootOOn = true;
    stick({-1, 0, 0});
    run(2);
    EXPECT_NEAR(yaw(*sol.body), 90, 1e-3f);
}

TEST_F(SoldTest, TurnAxisTurnsTheHeadingOneFrameLate) {
    soldier();
    input().set_axis("JOYXm", 1);
    run(33, kExact);  // 90 degrees a second: 2.8125 a frame
    EXPECT_NEAR(yaw(*sol.root), 32 * 2.8125f, 1e-3f);
    EXPECT_NEAR(yaw(*sol.C), 33 * 2.8125f, 1e-3f);
    EXPECT_EQ(sol.root->euler().x, 0);
    EXPECT_EQ(sol.root->euler().z, 0);
    // While firing A drifts 5 % a frame toward B, which lies further along the same line.
    input().set_axis("JOYXm", 0);
    shooton::shootOOn = true;
    run(1, kExact);
    EXPECT_NEAR(sol.A->local_position().z, 5.25f, 1e-4f);
    EXPECT_NEAR(sol.A->local_position().x, 0, 1e-4f);
}

TEST_F(SoldTest, FallBackOnlyBelowMinusTen) {
    struct Case {
        float y, pos_y, expect;
    } cases[] = {{-10.0f, 2, -10.0f}, {-10.001f, 2, 2}, {-50, 7, 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.y);
        fresh();
        soldier(false);
        gameOn::gameStart = false;  // also outside play
        sol.s->pos_y = k.pos_y;
        sol.root->set_position({3, k.y, 4});
        run(1);
        EXPECT_EQ(sol.root->position(), vec3(3, k.expect, 4));
    }
}

TEST_F(SoldTest, EmptyWeaponFallsBackToKnifeLeavingShootposForOneCall) {
    struct Case {
        int gun;
        int* count;  // emptied; null for a number no weapon has
    } cases[] = {{1, &gameOn::pistol_limit},
                 {2, &gameOn::rifel_limit},
                 {3, &gameOn::shot_limit},
                 {4, &gameOn::bom_limit},
                 {7, nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gun);
        fresh();
        joyB = nullptr;
        soldier();
        if (k.count) *k.count = 0;
        selectgun::gun_num = k.gun;
        shooton::shootOOn = true;
        sol.anim().set_float("shootpos", 1.5f);
        stick({0, 0, 1});
        run(1);
        EXPECT_EQ(selectgun::gun_num, 0);
        EXPECT_EQ(sol.anim().get_float("shootpos"), 1.5f);
        EXPECT_EQ(sol.pos(), 2);
        run(1);
        EXPECT_EQ(sol.anim().get_float("shootpos"), 0);
        EXPECT_EQ(sol.s->speed, 2);  // the knife's
    }
}

TEST_F(SoldTest, BombsKeepTheWalkVariantButSetTheIdleOne) {
    soldier();
    selectgun::gun_num = 4;
    sol.anim().set_float("walkpos", 2);
    stick({0, 0, 1});
    run(3);
    EXPECT_EQ(sol.pos(), 1);
    EXPECT_EQ(sol.anim().get_float("walkpos"), 2);
    stick(vec3(0));
    run(1);
    EXPECT_EQ(sol.pos(), 0);
    EXPECT_EQ(sol.anim().get_float("idelpos"), 4);
    // The idle-variant event does nothing while firing.
    sol.anim().set_int("pos", 2);
    shooton::shootOOn = true;
    ASSERT_TRUE(w().call(*sol.root, "sold", "ani_poss"));
    EXPECT_EQ(sol.pos(), 2);
}

TEST_F(SoldTest, GroundRayMissPullsTheBodyDown) {
    for (bool on_ground : {true, false}) {
        SCOPED_TRACE(on_ground);
        fresh();
        soldier(on_ground);
        gameOn::gameStart = false;  // play stopped: nothing overwrites the velocity
        run(2);
        EXPECT_EQ(sol.s->gro, on_ground);
        EXPECT_EQ(sol.s->ghit.has_value(), on_ground);
        // 40000 × 0.02 s of force on a mass of 1 for one 0.02 s step.
        EXPECT_NEAR(sol.root->body()->velocity().y, on_ground ? 0 : -16, 1e-3f);
    }
}

TEST_F(SoldTest, FrontAndBackRaysReachTenAndTwo) {
    soldier();
    auto box = [&](float z) {
        GameObject& o = w().create("box");
        o.set_position({0, 0, z});
        o.add_collider();
    };
    box(9.4f);   // near face at 8.9: within the front ray
    box(-3.0f);  // near face at 2.5: past the back ray
    run(1);
    ASSERT_TRUE(sol.s->fhit.has_value());
    EXPECT_NEAR(sol.s->fhit->distance, 8.9f, 1e-4f);
    EXPECT_FALSE(sol.s->bhit.has_value());
}

TEST_F(SoldTest, HitsByTag) {
    struct Case {
        const char* tag;
        float life;
        bool harmed;
    } cases[] = {
        {"ehit", 1 - 0.1f, true},
        {"ehit1", 1 - 0.1f, true},
        {"acid", 1 - 0.02f, true},
        {"wall", 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag);
        fresh();
        soldier();
        run(1);
        engine::Collider& c = volume(k.tag);
        const vec3 before = sol.root->position();
        sol.s->on_trigger_enter(c);
        EXPECT_EQ(gameOn::life, k.life);
        EXPECT_EQ(w().count("pblood"), k.harmed ? 1u : 0u);
        // A step back along its facing (+Z) as long as the frame lasts.
        EXPECT_FLOAT_EQ(sol.root->position().z, before.z - (k.harmed ? kStep : 0));
    }
}

TEST_F(SoldTest, DeathSecondChanceAndRevive) {
    soldier();
    GameObject& button = w().create("shoot");
    button.add_ui().image = {0.5f, 0.5f, 0.5f, 1};
    run(1);
    engine::Collider& blow = volume("ehit");
    gameOn::life = 0.15f;
    sol.s->on_trigger_enter(blow);
    sol.s->on_trigger_enter(blow);  // 0.05 is still above 0, so it subtracts
    EXPECT_EQ(gameOn::life, (0.15f - 0.1f) - 0.1f);
    EXPECT_LT(gameOn::life, 0);
    EXPECT_EQ(sol.root->name(), "Player");

    shooton::shootOOn = true;
    run(1);  // the death frame
    EXPECT_EQ(sol.root->name(), "Dead");
    EXPECT_EQ(w().find("Player"), nullptr);
    EXPECT_TRUE(gameOn::re_chance);
    EXPECT_FALSE(shooton::shootOOn);
    EXPECT_EQ(sol.pos(), 4);
    EXPECT_EQ(button.ui()->image, engine::vec4(1, 1, 1, 1));

    // Acid while dead: blood and a step back, no life taken.
    const float life = gameOn::life;
    const vec3 at = sol.root->position();
    sol.s->on_trigger_enter(volume("acid"));
    EXPECT_EQ(gameOn::life, life);
    EXPECT_EQ(w().count("pblood"), 3u);
    EXPECT_FLOAT_EQ(sol.root->position().z, at.z - kStep);

    // Fire while dead does nothing and leaves the tint alone.
    gameOn::gameon = false;  // as the second-chance rule leaves it
    button.ui()->image = {0.5f, 0.5f, 0.5f, 1};
    input().set_button("shoot", true);
    run(2);
    EXPECT_FALSE(shooton::shootOOn);
    EXPECT_EQ(button.ui()->image, engine::vec4(0.5f, 0.5f, 0.5f, 1));
    input().set_button("shoot", false);

    // The second-chance restore: the next running frame is named "Player" again.
    gameOn::life = 1;
    gameOn::hurt_tim = 5;
    gameOn::re_chance = false;
    gameOn::gameon = true;
    stick(vec3(0));
    run(1);
    EXPECT_EQ(sol.root->name(), "Player");
    EXPECT_EQ(sol.pos(), 0);
}

TEST_F(SoldTest, CountdownRaisesGameOverWhenItFirstReachesZero) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        fresh();
        soldier();
        gameOn::gameon = false;
        gameOn::gamePause = paused;
        gameOn::re_chance = true;
        gameOn::life = -0.05f;
        gameOn::hurt_tim = 0.5f;
        run(1, 0.25f);
        EXPECT_EQ(gameOn::hurt_tim, 0.25f);
        EXPECT_FALSE(gameOn::gameOver);
        EXPECT_EQ(sol.pos(), 4);
        sol.anim().set_int("pos", 0);
        run(1, 0.25f);  // exactly 0: over
        EXPECT_EQ(gameOn::hurt_tim, 0);
        EXPECT_TRUE(gameOn::gameOver);
        EXPECT_FALSE(gameOn::re_chance);
        EXPECT_EQ(sol.pos(), 4);
        run(1, 0.25f);
        EXPECT_EQ(gameOn::hurt_tim, 0) << "the countdown stops with the offer";
    }
}

TEST_F(SoldTest, FireButtonOrSpaceTintsTheShootImage) {
    soldier();
    GameObject& button = w().create("shoot");
    button.add_ui();
    const engine::vec4 red(1, 0, 0, 1), white(1, 1, 1, 1);
    input().set_button("shoot", true);
    run(1);
    EXPECT_TRUE(shooton::shootOOn);
    EXPECT_EQ(button.ui()->image, red);
    input().set_button("shoot", false);
    shooton::shootOOn = false;  // the firing animation's end
    run(1);
    EXPECT_EQ(button.ui()->image, white);
    input().set_key(engine::Key::Space, true);
    run(1);
    EXPECT_TRUE(shooton::shootOOn);
    EXPECT_EQ(button.ui()->image, red);
}
