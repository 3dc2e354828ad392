// Doors, the ammunition crate and upright props, with the player's body moved in and out of their
// volumes by code: bars count physics steps, open states are final, and props right themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/animation/animator.h"
#include "fixture.h"
#include "game/enemies/amo_trig2.h"
#include "game/enemies/door_trig.h"
#include "game/enemies/door_trig1.h"
#include "game/enemies/objtrig.h"

using namespace hazardtest;

namespace {

// Centre of the 3 by 2 by 3 trigger volume that rig() builds, so the 0.8 by 1.8 by 0.8 walker fits
// wholly inside it. kOutside lies 8.5 units past the volume's face at z 1.5.
constexpr vec3 kInside{0, 1, 0};
constexpr vec3 kOutside{0, 1, 10};

// A test builds a rig, then a walker, and then moves the walker with stay(). walker() must come
// before stay(), since player is null until then.
struct DoorTest : HazardTest {
    GameObject* player = nullptr;

    // A door-like object: its own trigger volume, its animator, and a bar beside it.
    struct Rig {
        GameObject* root;
        GameObject* bar;
        int pos() const { return root->animator()->get_int("pos"); }
        bool open_for_contacts() const { return root->collider()->enabled(); }
        vec3 bar_scale() const { return bar->local_scale(); }
    };
    // Serves doors and crate alike: the component gets the root's animator, and the bar as well if
    // its type has a loading field. The requires check depends on C, so a type without that field
    // still compiles.
    template <class C>
    Rig rig() {
        Rig r;
        r.root = &block("door", "Untagged", {0, 1, 0}, {3, 2, 3}, true);
        // 7 is neither the closed 0 nor the open 1, so the tests' first look at pos cannot pass on
        // a value left from here.
        r.root->add_animator().set_int("pos", 7);  // start must write it
        r.bar = &w().create("bar", r.root);
        // Differs from both the full bar (1, 1, 1) and the empty bar (0, 0, 0), so a bar scale
        // checked after the first frame must have been written by the component.
        r.bar->set_local_scale({0.5f, 2, 2});
        C& c = r.root->template add<C>();
        c.ani = engine::AnimatorRef(r.root->ref());
        if constexpr (requires { c.loading; }) c.loading = r.bar->ref();
        return r;
    }
    GameObject& walker(const char* tag = "Player") {
        player = &mover(tag, tag, kOutside, {0.8f, 1.8f, 0.8f}, false);
        return *player;
    }
    // Inside for exactly `steps` physics steps (one a frame), then out again.
    void stay(int steps) {
        // The extra frame after moving out lets the exit be noticed before the caller checks
        // anything, so a stay takes steps + 1 frames in all.
        player->set_position(kInside);
        run(steps);
        player->set_position(kOutside);
        run(1);
    }
};

}  // namespace

TEST_F(DoorTest, DoorOpensOnThePlayersFirstEntryAndIgnoresEveryLaterOne) {
    Rig d = rig<game::door_trig>();
    walker("enemyhit");
    run(1);
    EXPECT_EQ(d.pos(), 0);
    stay(5);  // not the player
    EXPECT_EQ(d.pos(), 0);
    EXPECT_EQ(count("doorsound"), 0u);

    // Only the tag changes; the object keeps the name enemyhit it was created with. The door
    // therefore has to go by the tag.
    player->set_tag("Player");
    stay(1);
    EXPECT_EQ(d.pos(), 1);
    EXPECT_EQ(count("doorsound"), 1u);
    // With its collider off, the opened door gets no more contacts, which is why the two later
    // stays add no sound.
    EXPECT_FALSE(d.open_for_contacts());
    stay(3);
    stay(3);
    EXPECT_EQ(count("doorsound"), 1u);
    EXPECT_EQ(d.pos(), 1);
}

TEST_F(DoorTest, SlowDoorOpensAfter101StepsInsideAndRefillsWhenLeftEarly) {
    // 100 and 101 pin the exact step of opening, 150 shows that staying on after it changes
    // nothing, and 30 is an early exit well short of it.
    struct Case {
        int steps;
        bool opens;
    } cases[] = {{100, false}, {101, true}, {150, true}, {30, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.steps);
        fresh();
        Rig d = rig<game::door_trig1>();
        walker();
        run(1);
        EXPECT_EQ(d.pos(), 0);
        EXPECT_EQ(d.bar_scale(), vec3(1, 1, 1));
        stay(k.steps);
        EXPECT_EQ(d.pos(), k.opens ? 1 : 0);
        EXPECT_EQ(d.open_for_contacts(), !k.opens);
        EXPECT_EQ(d.bar_scale(), k.opens ? vec3(0, 0, 0) : vec3(1, 1, 1));
        EXPECT_EQ(count("doorsound"), 1u);
        if (k.opens) continue;
        // Back again: the door sound once more, and the bar runs down from full.
        stay(100);
        // Steps from the earlier stay must not count: 30 kept steps plus these 100 would make 130
        // and open the door. The count of two also needs the first sound to be still in the world.
        EXPECT_EQ(count("doorsound"), 2u);
        EXPECT_EQ(d.pos(), 0);
        stay(101);
        EXPECT_EQ(d.pos(), 1);
    }
}

TEST_F(DoorTest, CrateOpensAfter20StepsAndSetsEveryAmmunitionCountOutright) {
    struct Case {
        int pistol, rifel, shot, bom;
    } cases[] = {
        {3, 50, 0, 5},
        {40, 200, 30, 9},  // more than a full crate holds: set down, not added to
        {20, 100, 10, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pistol);
        fresh();
        gameOn::pistol_limit = k.pistol;
        gameOn::rifel_limit = k.rifel;
        gameOn::shot_limit = k.shot;
        gameOn::bom_limit = k.bom;
        Rig c = rig<game::amo_trig2>();
        walker();
        run(1);
        EXPECT_EQ(c.pos(), 0);
        EXPECT_EQ(c.bar_scale(), vec3(0, 0, 0));

        // Two stays of 19 make 38 steps, well over the 20 needed, so a crate that kept its count
        // between visits would open during the second.
        stay(19);  // left one step short: the bar empties
        EXPECT_EQ(c.bar_scale(), vec3(0, 0, 0));
        stay(19);  // and needs 20 fresh steps
        EXPECT_EQ(c.pos(), 0);
        EXPECT_EQ(count("Spark"), 0u);
        EXPECT_EQ(gameOn::pistol_limit, k.pistol);
        EXPECT_EQ(count("doorsound"), 2u);

        // The walker stays inside from here on, because leaving would empty the bar before it
        // could be read.
        player->set_position(kInside);
        run(19);
        // Each step fills a twentieth of the bar: 19 / 20 = 0.95. The next step opens the crate
        // and empties the bar.
        EXPECT_NEAR(c.bar_scale().x, 0.95f, 1e-5f);
        EXPECT_EQ(c.pos(), 0);
        run(1);
        EXPECT_EQ(c.pos(), 1);
        EXPECT_EQ(c.bar_scale(), vec3(0, 0, 0));
        EXPECT_FALSE(c.open_for_contacts());
        EXPECT_EQ(count("Spark"), 1u);
        EXPECT_EQ(w().find("Spark")->position(), vec3(0, 1, 0));
        EXPECT_EQ(gameOn::pistol_limit, 20);
        EXPECT_EQ(gameOn::rifel_limit, 100);
        EXPECT_EQ(gameOn::shot_limit, 10);
        EXPECT_EQ(gameOn::bom_limit, 5);
        // Once.
        gameOn::pistol_limit = 1;
        // The walker is still inside for 30 more steps, enough for another filling. A second
        // opening would set the marker value 1 back to 20.
        run(30);
        EXPECT_EQ(count("Spark"), 1u);
        EXPECT_EQ(gameOn::pistol_limit, 1);
    }
}

TEST_F(DoorTest, BuriedPropRisesAtOneUnitPerSecondUntilClearOfTheGround) {
    block("ground", "ground", {0, -5, 0}, {20, 10, 20});  // top at 0
    GameObject& prop = mover("prop", "Untagged", {0, -2, 0}, {1, 1, 1}, true);
    game::objtrig& t = prop.add<game::objtrig>();
    // 50 frames of 0.02 s lift the prop by 1, from -2 to -1. The tolerance is one step's rise of
    // 0.02 plus a little for rounding.
    run(50);  // one second of physics time
    EXPECT_NEAR(prop.position().y, -1, 0.021f);
    EXPECT_TRUE(t.gro);

    w().time().time_scale = 0;
    run(50);
    EXPECT_NEAR(prop.position().y, -1, 0.021f);

    w().time().time_scale = 1;
    // Three seconds is twice what the remaining 1.5 units need, so the prop must also stop by
    // itself once its centre is about half its height above 0.
    run(150);
    // Its bottom just clear of the ground's top, within a step.
    EXPECT_GE(prop.position().y, 0.5f);
    EXPECT_LE(prop.position().y, 0.5f + 0.021f);
    EXPECT_FALSE(t.gro);
}

TEST_F(DoorTest, PropStandsUprightAtAWholeRandomHeadingAndGoesBelowMinusTen) {
    // The limit is strict: a prop at exactly -10 stays. The props here have no body, so nothing
    // but their own code acts on them.
    struct Case {
        float y;
        bool removed;
    } cases[] = {{-9.9f, false}, {-10, false}, {-10.1f, true}, {3, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.y);
        fresh();
        GameObject& prop = w().create("prop");
        prop.set_position({0, k.y, 0});
        prop.add<game::objtrig>();
        engine::ObjRef ref = prop.ref();
        run(1);
        EXPECT_EQ(!ref, k.removed);
        if (!ref) continue;
        const float yaw = prop.euler().y;
        EXPECT_EQ(prop.euler().x, 0);
        EXPECT_EQ(prop.euler().z, 0);
        EXPECT_EQ(yaw, std::floor(yaw));
        EXPECT_GE(yaw, 0);
        EXPECT_LT(yaw, 360);

        // Tilts the prop but keeps its yaw, so the checks below show that righting it restores x
        // and z without drawing a new heading.
        prop.set_euler({30, yaw, -15});  // knocked over
        run(1);
        EXPECT_NEAR(prop.euler().x, 0, 1e-4f);
        EXPECT_NEAR(prop.euler().z, 0, 1e-4f);
        EXPECT_NEAR(prop.up().y, 1, 1e-5f);
        EXPECT_NEAR(prop.euler().y, yaw, 1e-3f);
    }
}

TEST_F(DoorTest, PropsTakeHeadingsOfTheirOwn) {
    std::vector<GameObject*> props;
    for (int i = 0; i < 8; ++i) props.push_back(&w().create("prop"));
    for (GameObject* p : props) p->add<game::objtrig>();
    run(1);
    std::set<float> yaws;
    for (GameObject* p : props) yaws.insert(p->euler().y);
    // Asks for just two different headings among the eight, as random whole degrees may repeat.
    EXPECT_GT(yaws.size(), 1u);
}
