// Pick-ups: the caps that are tests before adding, the owned flags, the life clamp, the effects,
// block volumes, the ground lift and the fall-out floor, and one pick-up taken through physics.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "game/combat/getbullet.h"

using namespace combattest;
using game::getbullet;

namespace {

// Drives getbullet mostly by calling on_trigger_enter directly with a tagged collider, which pins
// down the payout without depending on physics contacts; the last two tests let world frames do
// the work. A payout shows in the gameOn counts, the owned flag in the world's store and an effect
// object spawned by name. Removal is seen through an ObjRef, which turns false only after a frame
// has run. The effects are the fixture's plain templates, so counting them by name tells how often
// a pick-up paid.
struct PickupTest : CombatTest {
    getbullet& pickup(int kind, vec3 at = vec3(0, 5, 0)) {
        GameObject& o = w().create("pickup");
        o.set_position(at);
        o.add_collider().set_trigger(true);
        auto& g = o.add<getbullet>();
        g.gun_num = kind;
        return g;
    }
    // The default position lies far below the pick-ups, so a later frame brings no physical
    // contact on top of the direct call.
    engine::Collider& volume(const char* tag, vec3 at = vec3(0, -100, 0)) {
        GameObject& o = w().create(std::string("vol_") + tag);
        o.set_tag(tag);
        o.set_position(at);
        return o.add_collider();
    }
};

}  // namespace

// The cap decides whether to add, not how much. At 19 the pistol is below 20 and gets the full 10,
// ending at 29; at 20 it gets none. Clamping the sum would break the first row of each pair,
// except for bombs, where 4 + 1 lands on the cap of 5.
TEST_F(PickupTest, CapsAreTestsBeforeAdding) {
    struct Case {
        int kind;
        int* count;
        int before, after;
        const char* owned;
        const char* effect;
    } cases[] = {
        {0, &gameOn::pistol_limit, 19, 29, "pistol", "g1"},
        {0, &gameOn::pistol_limit, 20, 20, "pistol", "g1"},  // full: still taken and owned
        {1, &gameOn::rifel_limit, 99, 119, "rifel", "g2"},
        {1, &gameOn::rifel_limit, 100, 100, "rifel", "g2"},
        {2, &gameOn::shot_limit, 9, 11, "shot", "g3"},
        {2, &gameOn::shot_limit, 10, 10, "shot", "g3"},
        {3, &gameOn::bom_limit, 4, 5, "bom", "g4"},
        {3, &gameOn::bom_limit, 5, 5, "bom", "g4"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << " at " << k.before);
        world_.reset();
        *k.count = k.before;
        getbullet& g = pickup(k.kind, {1, 2, 3});
        // Taken before the trigger call, since g must not be used once the frame has removed its
        // object.
        engine::ObjRef ref = g.object().ref();
        g.on_trigger_enter(volume("Player"));
        EXPECT_EQ(*k.count, k.after);
        EXPECT_EQ(w().store().get_int(k.owned), 1);
        ASSERT_EQ(count(k.effect), 1u);
        EXPECT_EQ(w().find(k.effect)->position(), vec3(1, 2, 3));
        EXPECT_TRUE(ref);
        w().frame(kFrame);
        EXPECT_FALSE(ref);  // removed at the end of the frame
    }
}

TEST_F(PickupTest, LifePickupClampsAtFull) {
    struct Case {
        // Life gains 0.2 and stops at 1: 0.85 would reach 1.05 and becomes exactly 1, so clamped
        // rows allow no tolerance. Only 0.5 + 0.2 needs room for float rounding.
        float before, after, tol;
    } cases[] = {{0.9f, 1, 0}, {1, 1, 0}, {0.5f, 0.7f, 1e-6f}, {0.85f, 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.before);
        world_.reset();
        gameOn::life = k.before;
        pickup(4).on_trigger_enter(volume("Player"));
        EXPECT_NEAR(gameOn::life, k.after, k.tol);
        EXPECT_EQ(count("g5"), 1u);
    }
    // Owned flags are untouched by life.
    for (const char* key : {"pistol", "rifel", "shot", "bom"}) EXPECT_FALSE(w().store().has(key));
}

// A player uses up a pick-up of unknown kind, and a block removes any it touches, both without
// payout. Ground and untagged volumes leave it in place.
TEST_F(PickupTest, OtherKindsBlocksAndStrangersGiveNothing) {
    struct Case {
        int kind;
        const char* tag;
        bool removed;
    } cases[] = {{7, "Player", true},
                 {-1, "Player", true},
                 {0, "block", true},
                 {0, "ground", false},
                 {0, "Untagged", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.kind << " " << k.tag);
        world_.reset();
        getbullet& g = pickup(k.kind);
        engine::ObjRef ref = g.object().ref();
        g.on_trigger_enter(volume(k.tag));
        w().frame(kFrame);
        EXPECT_EQ(!ref, k.removed);
        EXPECT_EQ(gameOn::pistol_limit, 20);
        // The pistol count starts at its cap of 20 and would stay there even after a payout, so
        // the owned flag and the effects are what tell the cases apart.
        EXPECT_FALSE(w().store().has("pistol"));
        for (const char* e : {"g1", "g2", "g3", "g4", "g5"}) EXPECT_EQ(count(e), 0u) << e;
    }
}

TEST_F(PickupTest, TwoPlayerVolumesInOneStepPayOnce) {
    // Starting at 5 keeps the cap from hiding a second payout: after the first, 15 is still below
    // 20, and paying twice would give 25.
    gameOn::pistol_limit = 5;
    getbullet& g = pickup(0);
    g.on_trigger_enter(volume("Player"));
    // No frame runs between the calls, so the object still exists and must itself refuse the
    // second one.
    g.on_trigger_enter(volume("Player"));
    EXPECT_EQ(gameOn::pistol_limit, 15);
    EXPECT_EQ(count("g1"), 1u);
}

TEST_F(PickupTest, LiftedOffTheGroundAndRemovedFarBelow) {
    GameObject& ground = w().create("floor");
    ground.set_tag("ground");
    ground.set_position({0, -0.5f, 0});
    ground.add_collider().size = {20, 1, 20};  // top face at 0

    // The downward probe is 0.5 long, so from 0.3 it reaches the ground and the pick-up rises by 1
    // to 1.3.
    GameObject& near = pickup(0, {0, 0.3f, 0}).object();
    GameObject& high = pickup(0, {3, 0.6f, 0}).object();  // the probe ends 0.1 above the ground
    // At x = 15 this is beyond the ground, which ends at x = 10, so only the sidewall lies beneath
    // it.
    GameObject& wall = pickup(0, {15, 0.3f, 0}).object();
    GameObject& sidewall = w().create("sidewall");  // something under it, but not ground
    sidewall.set_tag("wall");
    sidewall.set_position({15, -0.5f, 0});
    sidewall.add_collider();
    // The floor test is strict: exactly -250 stays, anything lower is removed.
    GameObject& edge = pickup(0, {9, -250, 0}).object();
    GameObject& lost = pickup(0, {9, -250.5f, 0}).object();
    engine::ObjRef edge_ref = edge.ref(), lost_ref = lost.ref();

    w().frame(kFrame);
    EXPECT_NEAR(near.position().y, 1.3f, 1e-6f);
    EXPECT_EQ(high.position().y, 0.6f);
    EXPECT_EQ(wall.position().y, 0.3f);
    EXPECT_TRUE(edge_ref);
    EXPECT_FALSE(lost_ref);
    // From 1.3 the probe ends at 0.8, so a second frame must not lift it again.
    w().frame(kFrame);
    EXPECT_NEAR(near.position().y, 1.3f, 1e-6f);  // clear of the ground now
}

TEST_F(PickupTest, TakenByThePlayerThroughPhysics) {
    gameOn::rifel_limit = 40;
    getbullet& g = pickup(1, {0, 5, 0});
    engine::ObjRef ref = g.object().ref();
    GameObject& soldier = w().create("Player");
    soldier.set_tag("Player");
    soldier.set_position({0, 5, 3});
    // Nothing holds the soldier up here, so gravity would pull it away from the pick-up's height.
    soldier.add_body().set_gravity(false);
    engine::Collider& c = soldier.add_collider();
    c.shape = engine::Shape::Capsule;
    c.radius = 0.4f;
    c.height = 1.8f;
    for (int i = 0; i < 3; ++i) w().frame(kFrame);
    EXPECT_EQ(gameOn::rifel_limit, 40);  // not yet touching

    // Moving from 3 to 0.5 away brings the 0.4 radius capsule into the trigger. The rifle count of
    // 40 is under its cap, so one entry adds 20.
    soldier.set_position({0, 5, 0.5f});
    for (int i = 0; i < 3; ++i) w().frame(kFrame);
    EXPECT_EQ(gameOn::rifel_limit, 60);
    EXPECT_EQ(w().store().get_int("rifel"), 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(count("g2"), 1u);
}
