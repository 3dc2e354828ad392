// Many objects leaving in one frame: the server's batched removal must leave Bullet's pair cache,
// its hash, the manifolds and the object lists exactly as Bullet's own one-by-one removal does,
// and the simulation must go on the same.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/server.h"
#include "server_fixture.h"

namespace {

using engine::Shape;
using engine::vec3;
using namespace engine::physics;

constexpr float kDt = 0.02f;

// A crowd of overlapping bodies, each with a solid capsule and a trigger riding on it, over a
// floor, with static triggers among them: most objects share pairs with their neighbours.
struct Crowd {
    Server server;
    VolumeId floor;
    std::vector<BodyId> bodies;
    std::vector<VolumeId> zones;
    std::vector<ContactEvent> heard;

    static VolumeState solid(BodyId b, vec3 at, Shape shape, bool trigger) {
        VolumeState s;
        s.body = b;
        s.trigger = trigger;
        s.geometry.shape = shape;
        s.geometry.radius = 0.4f;
        s.geometry.height = 1.8f;
        s.geometry.size = vec3(0.5f);
        s.pose.position = at;
        s.body_pose.position = at;
        return s;
    }

    explicit Crowd(bool bullet_removal) {
        server.set_bullet_removal(bullet_removal);
        floor = server.create_volume();
        VolumeState f;
        f.geometry.size = vec3(40, 1, 40);
        f.pose.position = vec3(0, -0.5f, 0);
        server.update(floor, f);
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 10; ++j) {
                const vec3 at(i * 0.7f, 0.95f + 0.01f * ((i + j) % 3), j * 0.7f);
                BodyStart start;
                start.pose.position = at;
                start.props.freeze_rotation = {true, true, true};
                const BodyId b = server.create_body(start);
                bodies.push_back(b);
                server.update(server.create_volume(), solid(b, at, Shape::Capsule, false));
                VolumeState hand = solid(b, at, Shape::Box, true);
                hand.pose.position += vec3(0.3f, 0.3f, 0);
                server.update(server.create_volume(), hand);
                if ((i + j) % 4 == 0)
                    zones.push_back(
                        phystest::trigger_zone(server, at + vec3(0.35f, 0, 0.35f), 1.2f));
            }
        server.flush();
    }

    void step() {
        for (std::size_t k = 0; k < bodies.size(); k += 3)
            if (server.alive(bodies[k])) server.add_force(bodies[k], vec3(3, 0, -2));
        for (const ContactEvent& e : server.step(kDt)) heard.push_back(e);
        server.finish_step();
    }

    // Nine in ten bodies go, with a few zones and a trigger of a body that stays; one body
    // leaves the simulation.
    void thin_out() {
        for (std::size_t k = 0; k < bodies.size(); ++k)
            if (k % 10 != 0) server.destroy_body(bodies[k]);
        for (std::size_t k = 0; k < zones.size(); k += 2) server.destroy_volume(zones[k]);
        server.destroy_volume(server.volumes(bodies[0])[1]);
        server.set_active(bodies[10], false, Pose{});
    }
};

bool same_events(const std::vector<ContactEvent>& a, const std::vector<ContactEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].phase != b[i].phase || a[i].a != b[i].a || a[i].b != b[i].b ||
            a[i].point != b[i].point || a[i].normal != b[i].normal)
            return false;
    return true;
}

TEST(Removal, ManyLeavingAtOnceLeaveBulletAsOneByOneDoes) {
    Crowd batched(false), bullet(true);
    for (int i = 0; i < 3; ++i) {
        batched.step();
        bullet.step();
    }
    const Server::Internals before = bullet.server.internals();
    ASSERT_EQ(batched.server.internals(), before);
    // Crowded enough that removal order shows: leaving objects share pairs.
    ASSERT_GT(before.pairs.size(), 300u);
    ASSERT_GT(before.manifolds.size(), 100u);

    batched.thin_out();
    bullet.thin_out();
    const Server::Internals after = bullet.server.internals();
    EXPECT_LT(after.pairs.size(), before.pairs.size() / 2);
    const Server::Internals got = batched.server.internals();
    EXPECT_EQ(got.pairs, after.pairs);
    EXPECT_EQ(got.hash, after.hash);
    EXPECT_EQ(got.next, after.next);
    EXPECT_EQ(got.manifolds, after.manifolds);
    EXPECT_EQ(got.objects, after.objects);
    EXPECT_EQ(got.moving, after.moving);
    EXPECT_EQ(got.trees, after.trees);
    EXPECT_EQ(got.stages, after.stages);

    for (int i = 0; i < 20; ++i) {
        batched.step();
        bullet.step();
    }
    EXPECT_EQ(batched.server.internals(), bullet.server.internals());
    EXPECT_TRUE(same_events(batched.heard, bullet.heard));
    for (std::size_t k = 0; k < batched.bodies.size(); k += 10) {
        const Pose a = batched.server.pose(batched.bodies[k]);
        const Pose b = bullet.server.pose(bullet.bodies[k]);
        EXPECT_EQ(a.position, b.position) << "body " << k;
    }
}

// Leaving and coming back before anything else touches Bullet: the removal happens first.
TEST(Removal, OutAndBackInTheSameFrame) {
    Crowd batched(false), bullet(true);
    batched.step();
    bullet.step();
    for (Crowd* c : {&batched, &bullet}) {
        for (std::size_t k = 0; k < c->bodies.size(); k += 2)
            c->server.set_active(c->bodies[k], false, Pose{});
        for (std::size_t k = 0; k < c->bodies.size(); k += 4)
            c->server.set_active(c->bodies[k], true, Pose{vec3(k * 0.1f, 1, 0), {1, 0, 0, 0}});
    }
    EXPECT_EQ(batched.server.internals(), bullet.server.internals());
    for (int i = 0; i < 5; ++i) {
        batched.step();
        bullet.step();
    }
    EXPECT_EQ(batched.server.internals(), bullet.server.internals());
    EXPECT_TRUE(same_events(batched.heard, bullet.heard));
}

}  // namespace
