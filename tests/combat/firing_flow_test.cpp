// One shot's road through the engine, physics and animator: the soldier template holding fire with
// the pistol selected, its firing clip calling shoot_on and ani_return, the aim ray placing the
// marker on a wall, and projectiles and impacts spawned once per pass of the clip.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixture.h"

using namespace combattest;

namespace {

struct FiringFlowTest : CombatTest {
    void SetUp() override {
        CombatTest::SetUp();
        content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
        gameOn::gameon = true;
        gameOn::gameStart = true;
    }
    GameObject& block(const char* tag, vec3 at, vec3 size) {
        GameObject& o = w().create(tag);
        o.set_tag(tag);
        o.set_position(at);
        o.add_collider().size = size;
        return o;
    }
    // Objects of this name not seen before.
    int fresh(const char* name, std::set<std::uint64_t>& seen) {
        int n = 0;
        for (auto& o : w().objects())
            if (o->name() == name && seen.insert(o->serial()).second) ++n;
        return n;
    }
};

}  // namespace

TEST_F(FiringFlowTest, HeldFireShootsOncePerPassOfTheFiringClip) {
    struct Case {
        int gun;
        const char* state;
        int* limit;
        const char* shot;
        const char* impact;  // null: none
    } cases[] = {
        {1, "fire_pistol", &gameOn::pistol_limit, "pistolbullet", "pistolbulletA"},
        {2, "fire_rifel", &gameOn::rifel_limit, "rifelbullet", "rifelbulletA"},
        {3, "fire_shotgun", &gameOn::shot_limit, "shotgunbullet", "shotgunbulletA"},
        {4, "fire_bom", &gameOn::bom_limit, "handbom", nullptr},
        {0, "knife", nullptr, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.state);
        world_.reset();
        level_start_counts();
        gameOn::bom_limit = 20;
        block("ground", {0, -0.5f, 0}, {40, 1, 40});
        block("wall", {0, 1, 8}, {10, 4, 1});  // near face 7.5 ahead
        GameObject* soldier = w().spawn("Prefab/soldier", {0, 0.9f, 0}, {1, 0, 0, 0});
        ASSERT_NE(soldier, nullptr);
        selectgun::gun_num = k.gun;
        w().input().set_button("shoot", true);

        std::set<std::uint64_t> shots_seen, impacts_seen;
        int passes = 0, shots = 0;
        const int start = k.limit ? *k.limit : 0;
        std::string last_state;
        // 2.5 s held, then released: the pass under way still ends, and no other starts.
        for (int frame = 1; frame <= 210; ++frame) {
            if (frame == 151) w().input().set_button("shoot", false);
            const int before = k.limit ? *k.limit : 0;
            w().frame(kFrame);
            const engine::AnimState* s = soldier->animator()->state();
            const std::string state = s ? s->name : "";
            if (state == k.state && last_state != k.state) ++passes;
            last_state = state;
            if (!k.limit) continue;

            const int fired = before - *k.limit;
            ASSERT_GE(fired, 0);
            ASSERT_LE(fired, 1) << "frame " << frame;
            EXPECT_EQ(fresh(k.shot, shots_seen), fired) << "frame " << frame;
            if (k.impact) {
                EXPECT_EQ(fresh(k.impact, impacts_seen), fired) << "frame " << frame;
            }
            shots += fired;
        }
        EXPECT_GE(passes, 3);  // held, the clip runs again and again
        EXPECT_EQ(selectgun::gun_num, k.gun);
        if (k.limit) {
            EXPECT_EQ(shots, passes);
            EXPECT_EQ(*k.limit, start - shots);
        }
        EXPECT_FALSE(shooton::shootOOn);
    }
}

TEST_F(FiringFlowTest, MarkerOnTheWallAndFiringEndsWithTheButton) {
    block("ground", {0, -0.5f, 0}, {40, 1, 40});
    block("wall", {0, 1, 8}, {10, 4, 1});
    GameObject* soldier = w().spawn("Prefab/soldier", {0, 0.9f, 0}, {1, 0, 0, 0});
    ASSERT_NE(soldier, nullptr);
    selectgun::gun_num = 1;
    w().input().set_button("shoot", true);
    GameObject* impact = nullptr;
    for (int i = 0; i < 40 && !impact; ++i) {
        w().frame(kFrame);
        impact = w().find("pistolbulletA");
    }
    ASSERT_NE(impact, nullptr);

    // The marker was freed into world space and stands on the wall, where the impacts land.
    GameObject* marker = w().find("Target");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent(), nullptr);
    EXPECT_NEAR(marker->position().z, 7.5f, 1e-3f);
    EXPECT_NEAR(impact->position().z, 7.5f, 1e-3f);
    EXPECT_NEAR(impact->position().y, 1.15f, 0.01f);  // at the aim's height

    // Released, the pass under way ends and nothing more fires.
    w().input().set_button("shoot", false);
    for (int i = 0; i < 40; ++i) w().frame(kFrame);
    const int left = gameOn::pistol_limit;
    for (int i = 0; i < 60; ++i) w().frame(kFrame);
    EXPECT_EQ(gameOn::pistol_limit, left);
    EXPECT_FALSE(shooton::shootOOn);
    EXPECT_EQ(soldier->animator()->state()->name, "idle");
}

TEST_F(FiringFlowTest, KnifeStrokeHurtsOnlyWhileItSwings) {
    block("ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* soldier = w().spawn("Prefab/soldier", {0, 0.9f, 0}, {1, 0, 0, 0});
    ASSERT_NE(soldier, nullptr);
    Enemy e = make_enemy(w(), {0, 0.9f, 1});  // just out of reach of the soldier's capsule
    selectgun::gun_num = 0;
    for (int i = 0; i < 30; ++i) w().frame(kFrame);
    e.bar->set_local_scale({1, 1, 1});
    for (int i = 0; i < 30; ++i) w().frame(kFrame);
    EXPECT_EQ(e.bar->local_scale().x, 1);  // standing by, the knife is out of the world

    w().input().set_button("shoot", true);
    float prev = 1;
    int hurting = 0, still = 0;
    for (int i = 0; i < 80; ++i) {
        w().frame(kFrame);
        const float x = e.bar->local_scale().x;
        (x < prev ? hurting : still) += 1;
        prev = x;
    }
    // 0.01 a physics step, in the middle of each stroke only.
    EXPECT_GT(hurting, 20);
    EXPECT_GT(still, 10);
    EXPECT_NEAR(prev, 1 - 0.01f * hurting, 0.02f);
}
