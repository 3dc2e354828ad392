// The probes through real ray casts: ground probe, path probe, look-and-creep, look trigger.
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/enemies/e_gro.h"
#include "game/enemies/e_lokk.h"
#include "game/enemies/e_ray.h"
#include "game/enemies/ply_trigg.h"

using namespace enemytest;

namespace {

struct SensorTest : EnemyTest {
    // A static box with this tag, `size` in full extent, centred at `at`.
    GameObject& block(const std::string& tag, vec3 at, vec3 size) {
        GameObject& o = w().create(tag);
        o.set_tag(tag);
        o.set_position(at);
        engine::Collider& c = o.add_collider();
        c.size = size;
        return o;
    }
    // A path probe at the origin facing +Z, with its marker.
    game::e_ray& path_probe(GameObject*& marker) {
        marker = &w().create("path");
        GameObject& p = w().create("ray", nullptr);
        auto& e = p.add<game::e_ray>();
        e.ray_d = marker->ref();
        return e;
    }
};

}  // namespace

TEST_F(SensorTest, GroundProbeReachesHalfAUnitAndTheSoldierIsNoFooting) {
    struct Case {
        const char* floor_tag;
        float height;
        const char* reads;
    } cases[] = {
        {"ground", 0.49f, "grotrue"},
        {"ground", 0.51f, "grofalse"},
        {"Untagged", 0.3f, "grotrue"},  // any footing but the player
        {"Player", 0.3f, "grofalse"},   // standing on the soldier
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.floor_tag) + " at " + std::to_string(k.height));
        world_.reset();
        block(k.floor_tag, {0, -0.5f, 0}, {10, 1, 10});  // top face at y 0
        GameObject& probe = w().create("sensor");
        probe.set_position({0, k.height, 0});
        probe.add<game::e_gro>();
        run(1);
        EXPECT_EQ(probe.name(), k.reads);
        EXPECT_EQ(probe.get<game::e_gro>()->gro.has_value(), k.height < 0.5f);
    }
}

TEST_F(SensorTest, GroundProbeLooksAlongItsOwnDown) {
    block("ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& probe = w().create("sensor");
    probe.set_position({0, 0.3f, 0});
    probe.set_euler({180, 0, 0});  // upside down: its down points at the sky
    probe.add<game::e_gro>();
    run(1);
    EXPECT_EQ(probe.name(), "grofalse");
}

TEST_F(SensorTest, PathProbeBlocksOnWallsGroundAndHitVolumesWithinTwoUnits) {
    struct Case {
        const char* tag;
        float at;  // distance to the obstacle's near face
        float before;
        float after;
    } cases[] = {
        {"wall", 1.9f, 1, 0},     {"wall", 2.1f, 0, 1},   {"ground", 1.0f, 1, 0},
        {"enemyhit", 1.0f, 1, 0}, {"crate", 1.0f, 1, 1},  // other tags leave the marker
        {"crate", 1.0f, 0, 0},    {"Player", 1.0f, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tag) + " at " + std::to_string(k.at));
        world_.reset();
        GameObject* marker = nullptr;
        path_probe(marker);
        marker->set_local_scale({k.before, 1, 1});
        block(k.tag, {0, 0, k.at + 0.5f}, {1, 1, 1});
        run(1);
        EXPECT_EQ(marker->local_scale(), vec3(k.after, 1, 1));
    }
}

TEST_F(SensorTest, PathProbeIgnoresTheRayIgnoreLayer) {
    GameObject* marker = nullptr;
    path_probe(marker);
    block("enemyhit", {0, 0, 1.5f}, {1, 1, 1}).set_layer(2);  // a dead zombie's body
    run(1);
    EXPECT_EQ(marker->local_scale().x, 1);
}

TEST_F(SensorTest, LookAndCreepFacesThePlayerAndCreepsOnlyWhileThereIsOne) {
    GameObject& me = w().create("creeper");
    GameObject& pivot = w().create("pivot", &me);
    pivot.set_local_position({0, 1, 0});
    auto& c = me.add<game::e_lokk>();
    c.lookA = pivot.ref();
    GameObject& p = player({10, 0, 0});
    run(1);
    EXPECT_EQ(pivot.parent(), nullptr);  // detached once
    EXPECT_NEAR(me.euler().y, 90, 1e-3f);
    for (int i = 0; i < 49; ++i) run(1);
    // 0.1 units a second toward the player, for 50 frames of 0.02 s.
    EXPECT_NEAR(me.position().x, 0.1f, 1e-4f);
    // The pivot is placed before the creep, so it trails by one frame's step.
    EXPECT_NEAR(me.position().x - pivot.position().x, 0.1f * kStep, 1e-6f);
    p.set_name("Dead");
    run(50);
    EXPECT_NEAR(me.position().x, 0.1f, 1e-4f);
    EXPECT_EQ(pivot.position(), me.position());  // still kept on the object
    EXPECT_FALSE(c.player);
}

TEST_F(SensorTest, LookTriggerTurnsOnlyTowardLiveHitVolumes) {
    for (const char* name : {"enemyhit", "wallhit", "edead"}) {
        SCOPED_TRACE(name);
        world_.reset();
        GameObject& me = w().create("looker");
        GameObject& pivot = w().create("pivot");
        auto& t = me.add<game::ply_trigg>();
        t.lookA = pivot.ref();
        engine::Collider& zombie = tagged(w(), "enemyhit", {5, 0, 0});
        zombie.object().set_name(name);
        t.on_trigger_stay(zombie);
        EXPECT_NEAR(pivot.euler().y, std::string(name) == "enemyhit" ? 90 : 0, 1e-3f);
    }
}
