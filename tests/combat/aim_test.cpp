// The aim ray: the marker at the far point, on the first volume ahead, through corpses on layer 2
// and past its own volume; the range follows the shared value; no marker moves nothing.
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/combat/ray_hit.h"

using namespace combattest;
using game::ray_hit;

namespace {

struct AimTest : CombatTest {
    GameObject* aim = nullptr;
    GameObject* far = nullptr;
    GameObject* marker = nullptr;
    ray_hit* rh = nullptr;

    // The aim object at (0, 1, 0) turned by `yaw`, its far point, and a marker on layer 2.
    void make_aim(float yaw) {
        aim = &w().create("aim");
        aim->set_position({0, 1, 0});
        aim->set_euler({0, yaw, 0});
        far = &w().create("far", aim);
        marker = &w().create("Target");
        marker->set_layer(2);
        engine::Collider& c = marker->add_collider();
        c.shape = engine::Shape::Sphere;
        c.set_trigger(true);
        rh = &aim->add<ray_hit>();
        rh->target = marker->ref();
        rh->dummy_pos = far->ref();
    }
    // A solid box whose near face is `dist` ahead along +Z.
    GameObject& box(float dist, int layer = 0) {
        GameObject& b = w().create("box");
        b.set_layer(layer);
        b.set_position({0, 1, dist + 0.5f});
        b.add_collider();
        return b;
    }
};

}  // namespace

TEST_F(AimTest, MarkerStandsOnTheFirstThingAhead) {
    struct Case {
        const char* what;
        float yaw;
        float wall;    // near face of a box ahead, or 0 for none
        float corpse;  // near face of a box on layer 2, or 0
        vec3 at;
    } cases[] = {
        {"nothing ahead", 0, 0, 0, {0, 1, 20}},  {"turned right", 90, 0, 0, {20, 1, 0}},
        {"a wall 7 ahead", 0, 7, 0, {0, 1, 7}},  {"a corpse before a zombie", 0, 9, 4, {0, 1, 9}},
        {"a corpse alone", 0, 0, 4, {0, 1, 20}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        world_.reset();
        make_aim(k.yaw);
        if (k.wall > 0) box(k.wall);
        if (k.corpse > 0) box(k.corpse, 2);
        for (int i = 0; i < 2; ++i) w().frame(kFrame);  // the marker's volume sits in the way now
        EXPECT_NEAR(marker->position().x, k.at.x, 1e-4f);
        EXPECT_NEAR(marker->position().y, k.at.y, 1e-4f);
        EXPECT_NEAR(marker->position().z, k.at.z, 1e-4f);
        EXPECT_EQ(far->local_position(), vec3(0, 0, 20));
    }
}

TEST_F(AimTest, RangeFollowsTheSharedValue) {
    make_aim(0);
    box(12);
    w().frame(kFrame);
    EXPECT_NEAR(marker->position().z, 12, 1e-4f);
    ray_hit::shoot_range = 10;
    w().frame(kFrame);
    EXPECT_NEAR(marker->position().z, 10, 1e-4f);
    EXPECT_EQ(far->local_position(), vec3(0, 0, 10));
}

TEST_F(AimTest, WithoutMarkerTheFarPointIsStillPlaced) {
    make_aim(0);
    rh->target = nullptr;
    far->set_local_position({0, 0, 3});
    w().frame(kFrame);
    EXPECT_EQ(far->local_position(), vec3(0, 0, 20));
    EXPECT_EQ(marker->position(), vec3(0));

    w().destroy(*marker);  // removed: the reference reads null
    rh->target = marker->ref();
    w().frame(kFrame);
    w().frame(kFrame);
    EXPECT_EQ(far->local_position(), vec3(0, 0, 20));
}
