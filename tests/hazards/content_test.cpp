// The game's own hazard content: blasts, drops, sounds and sparks clear themselves away; a hand
// bomb dropped on the ground blows, its blast hurts an enemy and sets off the drums beside it but
// not one further off; and the door and crate a level places open for the player.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "fixture.h"
#include "game/combat/e_hit.h"

using namespace hazardtest;

namespace {

struct ContentTest : HazardTest {
    void SetUp() override {
        HazardTest::SetUp();
        content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    }
    GameObject& place(const char* path, vec3 at) {
        GameObject* o = w().spawn(path, at, kNoTurn);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    GameObject& walker(vec3 at) {
        GameObject& p = mover("Player", "Player", at, {0.8f, 1.8f, 0.8f}, false);
        return p;
    }
};

}  // namespace

TEST_F(ContentTest, ShortLivedTemplatesClearThemselvesAway) {
    struct Case {
        const char* path;
        const char* name;
        const char* tag;  // of the root volume; null: none
        float life_max;
    } cases[] = {
        {"Prefab/Bom1", "Bom1", "bom", 1},     {"pref/Bom", "Bom", "bom", 1},
        {"prefs/blast", "blast", nullptr, 1},  {"Prefab/doorsound", "doorsound", nullptr, 1.5f},
        {"Prefab/Spark", "Spark", nullptr, 1}, {"Prefab/acid", "acid", "acid", 2.1f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        fresh();
        GameObject& o = place(k.path, {0, 20, 0});
        EXPECT_EQ(o.name(), k.name);
        if (k.tag) {
            EXPECT_EQ(o.tag(), k.tag);
            ASSERT_NE(o.collider(), nullptr);
            EXPECT_TRUE(o.collider()->trigger());
            EXPECT_EQ(o.layer(), 2);  // rays pass through it
        }
        engine::ObjRef ref = o.ref();
        run(static_cast<int>(k.life_max / kStep) + 2);
        EXPECT_FALSE(ref);
    }
}

TEST_F(ContentTest, HandBombOnTheGroundBlowsAndItsBlastHurtsAnEnemyAndChainsNearbyDrums) {
    block("ground", "ground", {0, -0.5f, 0}, {60, 1, 60});
    // An enemy beside where the bomb lands: a body and a hit volume with e_hit.
    GameObject& enemy = w().create("enemy");
    enemy.set_position({1.5f, 1, 2});
    enemy.add_body().set_gravity(false);
    enemy.body()->set_kinematic(true);
    GameObject& bar = w().create("lifebar", &enemy);
    GameObject& hurt = w().create("hurt", &enemy);
    GameObject& vol = w().create("hitvol", &enemy);
    engine::Collider& c = vol.add_collider();
    c.shape = engine::Shape::Capsule;
    c.set_trigger(true);
    game::e_hit& hit = vol.add<game::e_hit>();
    hit.lifebar = bar.ref();
    hit.hurtbar = hurt.ref();
    hit.Player = enemy.ref();
    hit.hit_pos = 1;

    engine::ObjRef d1 = place("Prefab/drum", {-1.5f, 0, 1.5f}).ref();
    engine::ObjRef d2 = place("Prefab/drum", {-3.5f, 0, 1.5f}).ref();  // 2 from the first
    engine::ObjRef d3 = place("Prefab/drum", {-14, 0, 1.5f}).ref();    // far off

    gameOn::gameStart = false;  // only the ground may set it off
    engine::ObjRef bomb = place("Prefab/handbom", {0, 1.5f, 0}).ref();
    for (int f = 0; f < 100 && bomb; ++f) run(1);
    ASSERT_FALSE(bomb);
    EXPECT_EQ(count("Bom1"), 1u);
    run(3);
    EXPECT_LE(bar.local_scale().x, 0);
    EXPECT_FALSE(d1);
    run(3);
    EXPECT_FALSE(d2);  // set off by the first drum's blast
    EXPECT_TRUE(d3);
    EXPECT_EQ(count("Bom1"), 3u);
    run(60);
    EXPECT_TRUE(d3);
    EXPECT_EQ(count("Bom1"), 0u);
}

TEST_F(ContentTest, ThrownHandBombFliesForwardAndBlowsInHalfASecond) {
    engine::ObjRef bomb = place("Prefab/handbom", {0, 30, 0}).ref();
    int frames = 0;
    float z = 0;
    while (bomb && frames < 100) z = bomb->position().z, run(1), ++frames;
    EXPECT_EQ(frames, 25);  // 25 float steps of 0.02 already sum past half a second
    EXPECT_NEAR(z, 5, 0.25f);
    ASSERT_EQ(count("Bom1"), 1u);
}

TEST_F(ContentTest, DoorTemplateOpensAsThePlayerWalksUp) {
    GameObject& door = place("Prefab/door", {0, 0, 5});
    GameObject* panel = door.find_child("panel");
    ASSERT_NE(panel, nullptr);
    GameObject& p = walker({0, 0.9f, -5});
    run(2);
    EXPECT_EQ(door.animator()->get_int("pos"), 0);
    EXPECT_NEAR(panel->local_position().y, 1.5f, 1e-4f);
    for (int f = 0; f < 50; ++f) {
        p.translate({0, 0, 0.2f}, engine::Space::World);  // walks up to the door
        run(1);
    }
    EXPECT_EQ(door.animator()->get_int("pos"), 1);
    EXPECT_EQ(count("doorsound"), 1u);
    run(60);
    EXPECT_GT(panel->local_position().y, 4);  // slid up out of the way
    EXPECT_EQ(count("doorsound"), 0u);        // the sound cleared itself away
}

TEST_F(ContentTest, CrateTemplateFillsItsBarOpensAndRefills) {
    gameOn::pistol_limit = 0;
    gameOn::bom_limit = 0;
    GameObject& crate = place("Prefab/crate", {0, 0, 0});
    GameObject* bar = crate.find_child("bar");
    GameObject* lid = crate.find_child("lid");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(lid, nullptr);
    run(1);
    EXPECT_EQ(bar->local_scale(), vec3(0, 0, 0));
    walker({0, 0.9f, 1.2f});
    run(10);  // it joins the physics in the first of these frames
    EXPECT_NEAR(bar->local_scale().x, 0.5f, 1e-5f);
    EXPECT_EQ(gameOn::pistol_limit, 0);
    const engine::AudioSource* grind = crate.find_child("grind")->audio();
    EXPECT_TRUE(grind->playing()) << "grinds while the bar fills";
    run(10);
    EXPECT_EQ(crate.animator()->get_int("pos"), 1);
    EXPECT_EQ(gameOn::pistol_limit, 20);
    EXPECT_EQ(gameOn::bom_limit, 5);
    EXPECT_EQ(count("Spark"), 1u);
    run(40);
    EXPECT_LT(lid->local_euler().x, -90);  // flung open
    EXPECT_FALSE(grind->playing()) << "the bar's collapse is no grinding";
}
