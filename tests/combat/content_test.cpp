// The game's own weapon content: each firearm's impact hurts an enemy once by its tag's strength,
// shots and effects clear themselves away, and each pick-up template gives its own kind.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "game/combat/getbullet.h"

using namespace combattest;

namespace {

// Loads the real prefabs from the source tree and steps them in frames of 1/60 s. SetUp swaps the
// content in before the first call to w(), which builds the world from it on demand; a world built
// earlier would hold the fixture's plain templates. The tests drop the world for each case, but
// the gameOn and selectgun statics outlive it, so a case sets those it relies on.
struct ContentTest : CombatTest {
    void SetUp() override {
        CombatTest::SetUp();
        content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    }
};

}  // namespace

TEST_F(ContentTest, EachFirearmsImpactHurtsOnceByItsStrength) {
    struct Case {
        int gun;
        const char* shot;
        const char* impact;
        float left;  // health after one shot
    } cases[] = {
        {1, "Prefab/pistolbullet", "Prefab/pistolbulletA", 0.9f},
        {2, "Prefab/rifelbullet", "Prefab/rifelbulletA", 0.8f},
        {3, "Prefab/shotgunbullet", "Prefab/shotgunbulletA", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.impact);
        world_.reset();
        FireRig rig = make_fire_rig(w(), false);
        // All three firearms share one template pair, so whichever gun_num selects spawns this
        // case's shot and impact.
        rig.s->pistolbullet = rig.s->rifelbullet = rig.s->shotgunbullet = w().load_prefab(k.shot);
        rig.s->pistolbulletA = rig.s->rifelbulletA = rig.s->shotgunbulletA =
            w().load_prefab(k.impact);
        ASSERT_TRUE(rig.s->pistolbulletA);
        // With a radius of 0.4 the solid capsule's near surface lies at z = 10 - 0.4 = 9.6.
        Enemy e = make_enemy(w(), {0, 1, 10});
        // The first frame detaches the marker from the soldier, so the marker is placed only after
        // it. The bar is refilled then too, leaving the shot as the only loss measured.
        w().frame(kFrame);
        e.bar->set_local_scale({1, 1, 1});
        rig.marker->set_position({0, 1, 9.6f});  // where the aim ray meets the capsule

        selectgun::gun_num = k.gun;
        rig.call("shoot_on");
        // Ten frames give a repeated hit time to show: two pistol hits would leave 0.8, not 0.9.
        for (int i = 0; i < 10; ++i) w().frame(kFrame);
        EXPECT_NEAR(e.bar->local_scale().x, k.left, 1e-6f);

        // Shots clear away by themselves.
        for (int i = 0; i < 30; ++i) w().frame(kFrame);
        // Adding 7 skips "Prefab/", leaving the spawned object's name.
        EXPECT_EQ(w().count(k.shot + 7), 0u);
        EXPECT_EQ(w().count(k.impact + 7), 0u);
    }
}

TEST_F(ContentTest, PickupTemplatesGiveTheirKind) {
    struct Case {
        const char* path;
        int* count;
        int before, after;
        const char* owned;
    } cases[] = {
        {"Prefab/pick_pistol", &gameOn::pistol_limit, 5, 15, "pistol"},
        {"Prefab/pick_rifel", &gameOn::rifel_limit, 5, 25, "rifel"},
        {"Prefab/pick_shot", &gameOn::shot_limit, 5, 7, "shot"},
        {"Prefab/pick_bom", &gameOn::bom_limit, 0, 1, "bom"},
        {"Prefab/pick_life", nullptr, 0, 0, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        world_.reset();
        if (k.count) *k.count = k.before;
        // Half life leaves room for the 0.2 of a life pick-up and shows that other kinds don't
        // touch it.
        gameOn::life = 0.5f;
        GameObject* p = w().spawn(k.path, {0, 3, 0}, {1, 0, 0, 0});
        ASSERT_NE(p, nullptr);
        GameObject& player = w().create("Player");
        player.set_tag("Player");
        player.set_position({0, 3.4f, 0});
        player.add_body().set_gravity(false);
        player.add_collider().shape = engine::Shape::Sphere;
        for (int i = 0; i < 3; ++i) w().frame(kFrame);
        if (k.count) {
            EXPECT_EQ(*k.count, k.after);
            EXPECT_EQ(w().store().get_int(k.owned), 1);
            EXPECT_EQ(gameOn::life, 0.5f);
        } else {
            EXPECT_NEAR(gameOn::life, 0.7f, 1e-6f);
        }
        EXPECT_EQ(w().count(std::string(k.path).substr(7)), 0u);
    }
}

TEST_F(ContentTest, EffectsAndSoundsRemoveThemselves) {
    for (const char* path :
         {"Prefab/g1", "Prefab/g2", "Prefab/g3", "Prefab/g4", "Prefab/g5", "Prefab/reload_sound"}) {
        SCOPED_TRACE(path);
        world_.reset();
        GameObject* o = w().spawn(path, vec3(0), {1, 0, 0, 0});
        ASSERT_NE(o, nullptr);
        ASSERT_NE(o->audio(), nullptr);
        EXPECT_TRUE(o->audio()->playing());
        engine::ObjRef ref = o->ref();
        // About 1.17 s. The ref is tested because the raw pointer dangles once the object is gone.
        for (int i = 0; i < 70; ++i) w().frame(kFrame);
        EXPECT_FALSE(ref);
    }
}
