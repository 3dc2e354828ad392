// Transforms: the axis conventions, hierarchy, and Euler angles reading back what code wrote.
#include <gtest/gtest.h>

#include "engine/scene/world.h"

namespace {
void near(engine::vec3 a, engine::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}
}  // namespace

TEST(Transform, AxisConventions) {
    engine::World w;
    auto& o = w.create("o");
    o.set_euler({0, 90, 0});
    near(o.forward(), {1, 0, 0});  // positive yaw turns +Z toward +X
    o.set_euler({90, 0, 0});
    near(o.forward(), {0, -1, 0});  // positive pitch looks down
    o.set_euler({0, 0, 0});
    o.look_at({0, 0, -5});
    near(o.forward(), {0, 0, -1});
    near(o.up(), {0, 1, 0});
    o.set_position({1, 2, 3});
    o.look_at({1, 2 + 5, 3 + 5});
    near(o.euler(), {315, 0, 0});
}

TEST(Transform, EulerReadsBackExactlyUntilTheRotationChangesOtherwise) {
    engine::World w;
    auto& rig = w.create("rig");
    float pitch = 7;
    for (int i = 0; i < 20 && pitch < 40; ++i) {
        rig.set_euler({pitch + 3, 0, 0});
        pitch = rig.euler().x;
    }
    EXPECT_EQ(pitch, 40.0f);  // 10, 13, ..., 40 exactly, never 40.0000038
    rig.set_local_euler({10, 0, 0});
    EXPECT_EQ(rig.local_euler().x, 10.0f);
    rig.rotate({0, 5, 0}, engine::Space::World);
    EXPECT_NEAR(rig.local_euler().x, 10.0f, 1e-4f);
    EXPECT_NEAR(rig.local_euler().y, 5.0f, 1e-4f);
}

// Angles read from any rotation rebuild it, also looking straight up or down, where yaw and roll
// turn about the same axis and the reading folds them into one.
TEST(Transform, EulerOfARotationRebuildsIt) {
    const engine::vec3 cases[] = {
        {10, 20, 30}, {-40, 200, 5}, {90, 30, 0}, {90, 30, 20}, {-90, 250, 0}, {270, -60, 45},
    };
    for (engine::vec3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        const engine::quat q = engine::quat_from_euler(e);
        const engine::quat back = engine::quat_from_euler(engine::euler_from_quat(q));
        for (int i = 0; i < 3; ++i) {
            engine::vec3 axis(0);
            axis[i] = 1;
            const engine::vec3 want = q * axis, got = back * axis;
            EXPECT_LT(glm::length(got - want), 1e-4f) << "axis " << i;
        }
    }
}

// Writing the same local angles again (an animation holding a pose) still counts as a move for
// physics, and angles written after the rotation changed otherwise are converted afresh.
TEST(Transform, RepeatedLocalEulerStillMovesAndFollowsOtherRotationWrites) {
    engine::World w;
    auto& o = w.create("o");
    o.set_local_euler({10, 20, 30});
    const engine::quat first = o.local_rotation();
    const std::uint64_t v = o.transform_version();
    o.set_local_euler({10, 20, 30});
    EXPECT_GT(o.transform_version(), v);
    EXPECT_EQ(o.local_rotation(), first);
    o.set_local_rotation(engine::quat(1, 0, 0, 0));
    o.set_local_euler({10, 20, 30});
    EXPECT_EQ(o.local_rotation(), first);
    o.set_euler({10, 20, 30});  // a world write made the memo a world one
    o.set_local_euler({10, 20, 31});
    EXPECT_NEAR(o.local_euler().z, 31.0f, 1e-4f);
}

TEST(Transform, HierarchyKeepsWorldValuesOnReparent) {
    engine::World w;
    auto& p = w.create("p");
    p.set_position({10, 0, 0});
    p.set_euler({0, 90, 0});
    p.set_local_scale({2, 2, 2});
    auto& c = w.create("c", &p);
    c.set_local_position({0, 0, 1});
    near(c.position(), {12, 0, 0});
    c.set_parent(nullptr);
    near(c.position(), {12, 0, 0});
    near(c.lossy_scale(), {2, 2, 2});
    c.set_parent(&p);
    near(c.local_position(), {0, 0, 1});
    c.translate({0, 0, 1});          // own axes
    near(c.position(), {13, 0, 0});  // unscaled, like common engines
    EXPECT_EQ(p.find_child("c"), &c);
}
