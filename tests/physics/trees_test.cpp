// Bodies that carry only triggers, and the broadphase's trees: a trigger riding a body with
// nothing solid follows it, a body pairs once it gains a solid and stops when it loses it, and a
// crowd joining at once gets a shallow tree that finds the same pairs and ray hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/server.h"

namespace {

using engine::Shape;
using engine::vec3;
using namespace engine::physics;

constexpr float kDt = 0.02f;

std::vector<ContactEvent> step(Server& server) {
    const auto events = server.step(kDt);
    std::vector<ContactEvent> got(events.begin(), events.end());
    server.finish_step();
    return got;
}

int count(const std::vector<ContactEvent>& events, ContactPhase phase, bool trigger) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
        return e.phase == phase && e.trigger == trigger;
    }));
}

VolumeState riding(BodyId body, vec3 at, bool trigger, Shape shape) {
    VolumeState s;
    s.body = body;
    s.trigger = trigger;
    s.geometry.shape = shape;
    s.geometry.size = vec3(0.5f);
    s.geometry.radius = 0.25f;
    s.pose.position = at;
    s.body_pose.position = at;
    return s;
}

TEST(SolidlessBodies, TriggersFollowAndSolidsComeAndGo) {
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        Server server;
        VolumeState wall;
        wall.geometry.size = vec3(1);
        server.update(server.create_volume(), wall);
        BodyStart start;
        start.props.kinematic = kinematic;
        start.props.gravity = false;
        start.pose.position = vec3(-3, 0, 0);
        const BodyId body = server.create_body(start);
        const VolumeId trigger = server.create_volume();
        server.update(trigger, riding(body, start.pose.position, true, Shape::Box));
        server.flush();

        // Through the wall at 10 m/s: kinematic, moved by code as the world moves it; dynamic,
        // by its velocity, its trigger carried when the pose is taken.
        if (!kinematic) server.set_velocity(body, vec3(10, 0, 0), vec3(0));
        int entered = -1, exited = -1;
        for (int frame = 1; frame <= 30; ++frame) {
            if (kinematic) {
                const vec3 at(-3 + 0.2f * frame, 0, 0);
                server.move(body, Pose{at});
                server.update(trigger, riding(body, at, true, Shape::Box));
            }
            const auto events = step(server);
            if (!kinematic) server.pose_taken(body);
            EXPECT_EQ(count(events, ContactPhase::Enter, false), 0) << "nothing solid yet";
            if (count(events, ContactPhase::Enter, true)) entered = frame;
            if (count(events, ContactPhase::Exit, true)) exited = frame;
        }
        EXPECT_GT(entered, 0);
        EXPECT_GT(exited, entered);

        // At rest in the wall: a solid makes it pair, losing it ends that, a new one pairs again.
        server.set_velocity(body, vec3(0), vec3(0));
        server.move(body, Pose{});
        server.update(trigger, riding(body, vec3(0), true, Shape::Box));
        VolumeId solid = server.create_volume();
        server.update(solid, riding(body, vec3(0), false, Shape::Sphere));
        server.flush();
        EXPECT_EQ(count(step(server), ContactPhase::Enter, false), 1) << "gained a solid";
        server.destroy_volume(solid);
        server.flush();
        const auto after = step(server);
        EXPECT_EQ(
            count(after, ContactPhase::Enter, false) + count(after, ContactPhase::Stay, false), 0)
            << "lost it";
        EXPECT_EQ(count(after, ContactPhase::Stay, true), 1) << "the trigger stays in";
        solid = server.create_volume();
        server.update(solid, riding(body, vec3(0), false, Shape::Sphere));
        server.flush();
        EXPECT_EQ(count(step(server), ContactPhase::Enter, false), 1) << "gained one again";
    }
}

// Depth of the first tree in the broadphase's listing (depth first, -1 an inner node).
int first_tree_depth(const std::vector<int>& trees) {
    int deepest = 0;
    std::vector<int> pending{0};  // depths of the places still to fill, in walk order
    for (int v : trees) {
        if (v == -2 || pending.empty()) break;
        const int depth = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (v == -1) pending.insert(pending.end(), {depth + 1, depth + 1});
    }
    return deepest;
}

// Two thousand balls over a floor in a grid, joining in one go with a trigger each.
struct Grid {
    Server server;
    std::vector<BodyId> balls;
    explicit Grid(bool rebuilds) {
        server.set_tree_rebuilds(rebuilds);
        VolumeState floor;
        floor.geometry.size = vec3(200, 1, 200);
        floor.pose.position = vec3(0, -0.5f, 0);
        server.update(server.create_volume(), floor);
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 50; ++j) {
                BodyStart start;
                start.pose.position = vec3(i * 0.45f, 0.24f + 0.01f * ((i + j) % 3), j * 0.45f);
                const BodyId b = server.create_body(start);
                server.update(server.create_volume(),
                              riding(b, start.pose.position, false, Shape::Sphere));
                server.update(server.create_volume(),
                              riding(b, start.pose.position + vec3(0.2f, 0, 0), true, Shape::Box));
                balls.push_back(b);
            }
        server.flush();
    }
};

TEST(Trees, ACrowdJoiningAtOnceGetsAShallowTreeWithTheSamePairs) {
    Grid rebuilt(true), grown(false);
    EXPECT_GT(rebuilt.server.tree_rebuilds(), 0);
    EXPECT_EQ(grown.server.tree_rebuilds(), 0);
    const int shallow = first_tree_depth(rebuilt.server.internals().trees);
    const int deep = first_tree_depth(grown.server.internals().trees);
    // Inserted one by one a grid makes a tree a hundred deep; the last rebuild leaves a few
    // thousand inserts on top of one about twelve deep.
    EXPECT_LT(shallow * 2, deep);

    // Rays see the same volumes whatever the tree.
    for (float x = -0.3f; x < 18; x += 0.37f) {
        const auto a = rebuilt.server.raycast(vec3(x, 2, 0.1f), vec3(0.05f, -1, 1), 40, ~0u);
        const auto b = grown.server.raycast(vec3(x, 2, 0.1f), vec3(0.05f, -1, 1), 40, ~0u);
        ASSERT_EQ(a.has_value(), b.has_value()) << x;
        if (a) {
            EXPECT_EQ(a->volume, b->volume) << x;
            EXPECT_EQ(a->distance, b->distance) << x;
        }
    }
    // The first step's contacts come from the same poses: the same events, point for point.
    const auto ea = step(rebuilt.server);
    const auto eb = step(grown.server);
    ASSERT_EQ(ea.size(), eb.size());
    EXPECT_GT(ea.size(), rebuilt.balls.size());
    for (std::size_t i = 0; i < ea.size(); ++i)
        EXPECT_TRUE(ea[i].phase == eb[i].phase && ea[i].a == eb[i].a && ea[i].b == eb[i].b &&
                    ea[i].point == eb[i].point && ea[i].normal == eb[i].normal)
            << "event " << i;
}

}  // namespace
