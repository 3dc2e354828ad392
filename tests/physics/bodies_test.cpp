// Bodies: forces over one step, drag, gravity, kinematic bodies, and transforms kept in step.
#include "engine/content/desc.h"
#include "engine/scene/component.h"
#include "engine/scene/physics_world.h"
#include "physics_fixture.h"

namespace phystest {
namespace {

// Pushes its body once, in start, before the body has joined the physics.
class StartPush : public engine::Component {
public:
    vec3 force{0};
    void start() override { object().body()->add_force(force); }
};

TEST(Bodies, OneStepOfForceChangesVelocityByForceOverMassTimesStep) {
    struct Case {
        const char* what;
        float mass;
        vec3 force;  // world axes
        vec3 local;  // the body's own axes
        float yaw;
        bool gravity, kinematic, in_start;
        float drag;
        vec3 v0;
        vec3 expect;
    };
    const float g = -9.81f * kStep;
    const Case cases[] = {
        {"world force", 2, {10, 0, -4}, {}, 0, false, false, false, 0, {}, {0.1f, 0, -0.04f}},
        {"own axes, turned a quarter",
         4,
         {},
         {0, 0, 100},
         90,
         false,
         false,
         false,
         0,
         {},
         {0.5f, 0, 0}},
        {"both at once", 1, {0, 0, 1}, {0, 0, 1}, 180, false, false, false, 0, {}, {}},
        {"pushed in start, before joining",
         0.5f,
         {0, 5, 0},
         {},
         0,
         false,
         false,
         true,
         0,
         {},
         {0, 0.2f, 0}},
        {"with gravity", 1, {0, 9.81f, 0}, {}, 0, true, false, false, 0, {}, {}},
        {"gravity alone", 3, {}, {}, 0, true, false, false, 0, {}, {0, g, 0}},
        {"drag scales by 1 - drag x step",
         1,
         {},
         {},
         0,
         false,
         false,
         false,
         5,
         {10, 0, 0},
         {9, 0, 0}},
        {"kinematic ignores forces", 1, {10, 0, 0}, {}, 0, false, true, false, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        auto& o = s.make("o", vec3(0));
        o.set_euler(vec3(0, c.yaw, 0));
        s.sphere(o, 0.5f);
        auto& b = s.body(o, c.gravity, c.kinematic);
        b.set_mass(c.mass);
        b.set_drag(c.drag);
        b.set_velocity(c.v0);
        if (c.in_start) {
            o.add<StartPush>().force = c.force;
        } else {
            s.run(1);              // joins the physics
            b.set_velocity(c.v0);  // undoing that step's gravity
            b.add_force(c.force);
            b.add_relative_force(c.local);
        }
        s.run(1);
        EXPECT_NEAR(glm::distance(b.velocity(), c.expect), 0, 1e-4f)
            << b.velocity().x << " " << b.velocity().y << " " << b.velocity().z;
        // The force was used up: without gravity or drag the velocity now holds.
        if (!c.gravity && c.drag == 0) {
            const vec3 v = b.velocity();
            s.run(1);
            EXPECT_EQ(b.velocity(), v);
        }
    }
}

TEST_F(PhysicsTest, VelocityMovesTheObjectAndCodeMovesTeleport) {
    auto& o = make("o", vec3(0));
    sphere(o, 0.5f);
    auto& b = body(o, false);
    b.set_velocity(vec3(1, 0, 0));
    run(10);
    EXPECT_NEAR(o.position().x, 10 * kStep, 1e-5f);
    // Set by code: the next step starts from there and the velocity is kept.
    o.set_position(vec3(5, 5, 5));
    run(1);
    EXPECT_NEAR(glm::distance(o.position(), vec3(5 + kStep, 5, 5)), 0, 1e-5f);
    EXPECT_EQ(b.velocity(), vec3(1, 0, 0));
}

// Writing the motion back is not a code move; a body frozen in rotation keeps the rotation code
// gave it, Euler angles and all, and a resting one turns by no more than solver noise.
TEST_F(PhysicsTest, WriteBackKeepsTheRotationCodeGave) {
    floor(0);
    auto& rest = make("rest", vec3(0, 0.5f, 0));
    box(rest, vec3(1, 1, 1));
    body(rest);
    rest.set_euler(vec3(0, 30, 0));
    auto& fall = make("fall", vec3(5, 20, 0));
    sphere(fall, 0.5f);
    body(fall).set_freeze_rotation({true, true, true});
    fall.set_euler(vec3(10, 40, 0));
    run(60);
    const vec3 e = rest.euler();
    EXPECT_NEAR(e.y, 30, 1e-4f);
    EXPECT_NEAR(std::min(e.x, 360 - e.x) + std::min(e.z, 360 - e.z), 0, 1e-3f);
    EXPECT_EQ(fall.euler(), vec3(10, 40, 0));
    // Free fall from rest for 60 steps: had the write-back been taken for a teleport each step
    // the fall would still be the same, so check the velocity was integrated throughout.
    EXPECT_NEAR(fall.body()->velocity().y, -9.81f * 60 * kStep, 1e-3f);
    EXPECT_LT(fall.position().y, 20 - 0.5f * 9.81f * 1.1f * 1.1f);
}

TEST_F(PhysicsTest, FrozenAxesDoNotTurn) {
    auto& o = make("o", vec3(0));
    box(o, vec3(1, 1, 1));
    auto& b = body(o, false);
    b.set_angular_drag(0);
    b.set_freeze_rotation({false, true, false});
    b.set_angular_velocity(vec3(0, 5, 0));
    run(10);
    EXPECT_EQ(o.euler(), vec3(0, 0, 0));
    b.set_freeze_rotation({false, false, false});
    b.set_angular_velocity(vec3(0, 5, 0));
    run(10);
    EXPECT_NEAR(o.euler().y, glm::degrees(5 * 10 * kStep), 1e-2f);
}

// A kinematic body follows its transform and pushes dynamic bodies; switched back, it falls.
TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransform) {
    auto& pusher = make("pusher", vec3(0));
    box(pusher, vec3(1, 1, 1));
    auto& k = body(pusher, true, true);
    auto& crate = make("crate", vec3(1.6f, 0, 0));
    box(crate, vec3(1, 1, 1));
    body(crate, false);
    run(5);
    EXPECT_EQ(pusher.position(), vec3(0));  // no gravity while kinematic
    for (int i = 1; i <= 20; ++i) {
        pusher.set_position(vec3(0.05f * i, 0, 0));
        run(1);
    }
    EXPECT_EQ(pusher.position(), vec3(1, 0, 0));
    EXPECT_GT(crate.position().x, 1.9f);  // shoved ahead
    auto hit = world.physics().raycast(vec3(1, 5, 0), vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &pusher);
    k.set_kinematic(false);
    run(10);
    EXPECT_LT(pusher.position().y, -0.1f);
}

// Volumes on children move with the body, also when code moves the child alone.
TEST_F(PhysicsTest, ChildVolumesMoveWithTheirBody) {
    auto& zombie = make("zombie", vec3(0));
    body(zombie, false).set_velocity(vec3(0, 0, 1));
    auto& arm = make("arm", vec3(0, 0, 1), &zombie);
    box(arm, vec3(0.2f, 0.2f, 0.6f), true);
    auto& torso = make("torso", vec3(0, 1, 0), &zombie);
    box(torso, vec3(1, 1, 1));
    run(50);  // 1 unit ahead
    auto& phys = world.physics();
    auto down = [&](float x, float z) {
        auto h = phys.raycast(vec3(x, 5, z), vec3(0, -1, 0), 10);
        return h ? h->object : nullptr;
    };
    EXPECT_EQ(down(0, 2), &arm);
    EXPECT_EQ(down(0, 1), &torso);
    EXPECT_EQ(down(0, 0), nullptr);
    // An animation moves the arm sideways; the body goes on carrying it there.
    arm.set_local_position(vec3(2, 0, 0));
    torso.set_local_position(vec3(-2, 1, 0));
    run(50);
    EXPECT_EQ(down(2, 2), &arm);
    EXPECT_EQ(down(-2, 2), &torso);
    EXPECT_EQ(down(0, 2), nullptr);
}

TEST_F(PhysicsTest, ScaleResizesTheVolume) {
    auto& crate = make("crate", vec3(0));
    box(crate, vec3(1, 1, 1));
    crate.set_local_scale(vec3(4, 1, 1));
    run(1);
    auto& phys = world.physics();
    auto reach = [&] {
        auto h = phys.raycast(vec3(10, 0, 0), vec3(-1, 0, 0), 20);
        return h ? h->distance : -1;
    };
    EXPECT_FLOAT_EQ(reach(), 8);
    crate.set_local_scale(vec3(1, 1, 1));
    run(1);
    EXPECT_FLOAT_EQ(reach(), 9.5f);
}

// An inactive body leaves the world and comes back where its object is.
TEST_F(PhysicsTest, DeactivatedBodiesStopAndResume) {
    auto& o = make("o", vec3(0));
    sphere(o, 0.5f);
    body(o);
    run(5);
    o.set_active(false);
    const float y = o.position().y;
    run(10);
    EXPECT_EQ(o.position().y, y);
    EXPECT_FALSE(world.physics().raycast(vec3(0, 10, 0), vec3(0, -1, 0), 20));
    o.set_position(vec3(3, 0, 0));
    o.set_active(true);
    run(1);
    EXPECT_EQ(o.position().x, 3);
    EXPECT_LT(o.position().y, 0);
}

// A scene change removes the scene's bodies; keep-alive objects keep theirs.
TEST_F(PhysicsTest, SceneChangeKeepsOnlyKeepAliveBodies) {
    auto& kept = make("kept", vec3(0, 0, 3));
    box(kept, vec3(1, 1, 1));
    body(kept, false);
    kept.set_keep_alive(true);
    auto& gone = make("gone", vec3(0, 0, 6));
    box(gone, vec3(1, 1, 1));
    run(1);
    world.load_scene_now(engine::SceneDesc{});
    run(1);
    auto& phys = world.physics();
    auto hit = phys.raycast(vec3(0), vec3(0, 0, 1), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &kept);
    kept.set_active(false);
    run(1);
    EXPECT_FALSE(phys.raycast(vec3(0), vec3(0, 0, 1), 10));
}

}  // namespace
}  // namespace phystest
