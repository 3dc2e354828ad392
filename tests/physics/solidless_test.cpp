// Bodies that carry only triggers: a trigger riding a body with nothing solid follows it, and the
// body pairs once it gains a solid and stops when it loses it.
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

}  // namespace
