// The boss: it winds up in plain sight before it slams, the slam hurts only a player inside its
// marked area, and it keeps the finish shut (named "enemy") until its hit points are spent.
#include <gtest/gtest.h>

#include "engine/scene/parts.h"
#include "fixture.h"
#include "game/enemies/boss_zom.h"

using namespace enemytest;
using game::gameOn;

namespace {

struct BossTest : EnemyTest {
    GameObject* zone = nullptr;
    GameObject* eyes = nullptr;
    game::boss_zom* boss = nullptr;

    void SetUp() override {
        EnemyTest::SetUp();
        for (const char* r : {"Prefab/pblood", "Prefab/blast2"})
            content->add_resource(r, {{"name", "fx"}});
        gameOn::life = 1;
    }
    // A boss at the origin facing +Z.
    GameObject& make_boss(float hp = 40) {
        GameObject& root = w().create("enemy");
        root.add_body().set_gravity(false);
        GameObject& bar = w().create("lifebar", &root);
        zone = &w().create("slam_zone", &root);
        eyes = &w().create("eyes", &root);
        eyes->add_renderer();
        boss = &root.add<game::boss_zom>();
        boss->lifebar = bar.ref();
        boss->zone = zone->ref();
        boss->glow = eyes->ref();
        boss->hp = hp;
        return root;
    }
};

}  // namespace

// Within reach it stops turning, shows its slam area and glows for `windup` seconds, then slams
// once: a player who stays takes the blow, one who steps aside or behind it during the wind-up
// takes none.
TEST_F(BossTest, WindsUpForASecondThenSlamsOnlyWhatIsInItsArea) {
    struct Case {
        const char* what;
        vec3 moved_to;  // where the player stands once the wind-up has begun
        float life_after;
    };
    const Case cases[] = {{"stays in front", {0, 0, 3}, 0.75f},
                          {"steps aside", {2.5f, 0, 3}, 1},
                          {"steps behind it", {0, 0, -1.5f}, 1},
                          {"backs out of its length", {0, 0, 5}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world_.reset();
        gameOn::life = 1;
        make_boss();
        GameObject& p = player({0, 0, 3});
        run(1);
        ASSERT_EQ(boss->state, 1);  // winding up from the first frame in reach
        EXPECT_TRUE(zone->active());
        p.set_position(c.moved_to);
        // 0.02 s frames: the wind-up exceeds 1 s in its 51st frame after the one it began in.
        run(49);
        EXPECT_EQ(gameOn::life, 1.0f);
        EXPECT_GT(eyes->renderer()->emission.x, 1.0f);  // glowing by now
        run(1);
        EXPECT_EQ(boss->slams, 0);
        run(1);
        EXPECT_EQ(boss->slams, 1);
        EXPECT_FALSE(zone->active());
        EXPECT_EQ(eyes->renderer()->emission, vec3(0));
        EXPECT_FLOAT_EQ(gameOn::life, c.life_after);
        // It stands for its recovery, then walks and winds up again.
        run(60);
        EXPECT_EQ(boss->slams, 1);
    }
}

TEST_F(BossTest, WalksAtThePlayerOutOfReachAndWaitsWhilePlayIsStopped) {
    GameObject& b = make_boss();
    player({6, 0, 0});
    gameOn::gamePause = true;
    run(10);
    EXPECT_EQ(b.position(), vec3(0));
    gameOn::gamePause = false;
    run(30);
    EXPECT_GT(b.position().x, 0.5f);  // turned toward +X and walking
    EXPECT_EQ(boss->state, 0);
}

// Hit points by hit: ten pistol bullets kill a 10-point boss, each bullet hurting once; the
// knife wears it down per step. Dead, it no longer counts as a live zombie for the finish.
TEST_F(BossTest, HitPointsRunOutAndItStopsBeingAnEnemy) {
    GameObject& b = make_boss(10);
    const engine::ObjRef alive = b.ref();
    player({0, 0, 30});
    run(1);
    engine::Collider& bullet = tagged(w(), "phit");
    for (int i = 0; i < 9; ++i) {
        bullet.set_enabled(true);
        boss->on_trigger_enter(bullet);
        EXPECT_FALSE(bullet.enabled());
    }
    bullet.set_enabled(true);
    boss->on_trigger_enter(tagged(w(), "bathit"));  // the knife only through its steps
    EXPECT_NEAR(boss->lifebar->local_scale().x, 0.1f, 1e-5f);
    for (int i = 0; i < 10; ++i) boss->on_trigger_stay(tagged(w(), "bathit"));
    EXPECT_NEAR(boss->lifebar->local_scale().x, 0.1f - 10 * 0.006f, 1e-5f);
    boss->on_trigger_enter(bullet);
    run(1);
    EXPECT_EQ(b.name(), "dead");
    EXPECT_EQ(w().count("enemy"), 0u);
    EXPECT_EQ(w().count("gg5"), 1u);  // a life pick-up for the winner
    bullet.set_enabled(true);
    boss->on_trigger_enter(bullet);  // the dead take no more
    EXPECT_TRUE(bullet.enabled());
    run(260);
    EXPECT_FALSE(alive);  // gone five seconds after
}
