// The step split over threads: the same crowd stepped on one thread and on several must end bit
// for bit the same, body by body and event by event, through removals, layer changes, new bodies
// and kinematic moves; and the pool must hand out every item exactly once.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/physics/server.h"
#include "engine/physics/workers.h"
#include "server_fixture.h"

namespace {

using engine::quat;
using engine::Shape;
using engine::vec3;
using namespace engine::physics;

constexpr float kDt = 0.02f;

template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Over a thousand bodies packed close on a floor (more than one chunk of every pass): capsules,
// two-part compounds that tumble, triggers riding on them, kinematic walkers, static zones, and
// layers that keep some of them apart.
struct Crowd {
    Server server;
    std::vector<BodyId> bodies, walkers;
    std::vector<VolumeId> riders, zones;
    std::vector<ContactEvent> heard;
    int frame = 0;

    static VolumeState part(BodyId b, vec3 body_at, vec3 at, Shape shape, bool trigger, int layer) {
        VolumeState s;
        s.body = b;
        s.trigger = trigger;
        s.layer = layer;
        s.geometry.shape = shape;
        s.geometry.radius = shape == Shape::Sphere ? 0.3f : 0.35f;
        s.geometry.height = 1.6f;
        s.geometry.size = vec3(0.4f);
        s.pose.position = at;
        s.body_pose.position = body_at;
        return s;
    }

    BodyId add_body(vec3 at, int k) {
        BodyStart start;
        start.pose.position = at;
        start.props.freeze_rotation = {k % 3 == 0, false, k % 3 == 0};
        start.velocity = vec3(0.1f * (k % 5) - 0.2f, 0, 0.05f * (k % 7) - 0.15f);
        const BodyId b = server.create_body(start);
        server.update(server.create_volume(), part(b, at, at, Shape::Capsule, false, k % 4));
        if (k % 5 == 0)  // a second solid: a compound of two
            server.update(server.create_volume(),
                          part(b, at, at + vec3(0.2f, 0.6f, 0), Shape::Sphere, false, 1));
        riders.push_back(server.create_volume());
        server.update(riders.back(), part(b, at, at + vec3(0.3f, 0.2f, 0), Shape::Box, true, 5));
        return b;
    }

    explicit Crowd(int workers) {
        server.set_workers(workers);
        std::array<std::uint32_t, 32> masks;
        masks.fill(~0u);
        masks[2] &= ~(1u << 3);  // layers 2 and 3 never meet
        masks[3] &= ~(1u << 2);
        masks[5] &= ~(1u << 5);  // nor riders one another
        server.set_layer_masks(masks);
        VolumeState floor;
        floor.geometry.size = vec3(80, 1, 80);
        floor.pose.position = vec3(0, -0.5f, 0);
        server.update(server.create_volume(), floor);
        int k = 0;
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 30; ++j, ++k) {
                const vec3 at(i * 0.75f - 15, 0.85f + 0.05f * (k % 4), j * 0.75f - 11);
                bodies.push_back(add_body(at, k));
                if (k % 9 == 0)
                    zones.push_back(phystest::trigger_zone(server, at + vec3(0.4f, 0, 0.4f), 1.0f));
            }
        for (int w = 0; w < 60; ++w) {
            BodyStart start;
            start.props.kinematic = true;
            start.pose.position = vec3(w * 0.5f - 15, 0.9f, -12);
            const BodyId b = server.create_body(start);
            server.update(server.create_volume(), part(b, start.pose.position, start.pose.position,
                                                       Shape::Capsule, false, 0));
            walkers.push_back(b);
        }
        server.flush();
    }

    void step() {
        ++frame;
        for (std::size_t w = 0; w < walkers.size(); ++w) {
            const float t = frame * kDt;
            server.move(walkers[w], Pose{vec3(w * 0.5f - 15, 0.9f, -12 + t * 2),
                                         glm::angleAxis(t, vec3(0, 1, 0))});
        }
        for (std::size_t k = 0; k < bodies.size(); k += 4)
            if (server.alive(bodies[k])) server.add_force(bodies[k], vec3(2, 0, (k % 8) - 4.0f));
        for (const ContactEvent& e : server.step(kDt)) heard.push_back(e);
        server.finish_step();
    }

    // What a frame of play does to a crowd: some leave, some change layer, a rider switches off,
    // a few join.
    void churn() {
        for (std::size_t k = 3; k < bodies.size(); k += 7)
            if (server.alive(bodies[k])) server.destroy_body(bodies[k]);
        for (std::size_t k = 0; k < riders.size(); k += 11)
            if (server.alive(riders[k])) server.set_layer(riders[k], 2);
        for (std::size_t k = 1; k < zones.size(); k += 3) server.destroy_volume(zones[k]);
        if (server.alive(riders[0])) {
            VolumeState off;
            off.enabled = false;
            server.update(riders[0], off);
        }
        for (int k = 0; k < 40; ++k) bodies.push_back(add_body(vec3(k * 0.8f - 16, 3, 14), k));
        server.flush();
    }
};

void expect_same(Crowd& one, Crowd& many) {
    ASSERT_EQ(one.bodies.size(), many.bodies.size());
    for (std::size_t k = 0; k < one.bodies.size(); ++k) {
        if (!one.server.alive(one.bodies[k])) {
            EXPECT_FALSE(many.server.alive(many.bodies[k]));
            continue;
        }
        const Pose a = one.server.pose(one.bodies[k]);
        const Pose b = many.server.pose(many.bodies[k]);
        EXPECT_TRUE(same_bits(a.position, b.position)) << "body " << k;
        EXPECT_TRUE(same_bits(a.rotation, b.rotation)) << "body " << k;
        EXPECT_TRUE(
            same_bits(one.server.velocity(one.bodies[k]), many.server.velocity(many.bodies[k])))
            << "body " << k;
        EXPECT_TRUE(same_bits(one.server.angular_velocity(one.bodies[k]),
                              many.server.angular_velocity(many.bodies[k])))
            << "body " << k;
    }
    ASSERT_EQ(one.heard.size(), many.heard.size());
    for (std::size_t i = 0; i < one.heard.size(); ++i) {
        const ContactEvent& a = one.heard[i];
        const ContactEvent& b = many.heard[i];
        EXPECT_TRUE(a.phase == b.phase && a.a == b.a && a.b == b.b && same_bits(a.point, b.point) &&
                    same_bits(a.normal, b.normal))
            << "event " << i;
    }
    EXPECT_EQ(one.server.internals(), many.server.internals());
}

TEST(Step, SeveralThreadsStepACrowdBitForBitAsOne) {
    Crowd one(1), many(Workers::kMax);
    ASSERT_EQ(one.server.workers(), 1);
    if (many.server.workers() < 2) GTEST_SKIP() << "one hardware thread";
    for (int i = 0; i < 25; ++i) {
        one.step();
        many.step();
    }
    // Busy enough that the parallel passes have work: touching pairs of all kinds.
    ASSERT_GT(one.server.internals().manifolds.size(), 1000u);
    ASSERT_GT(one.heard.size(), 2000u);
    expect_same(one, many);
    one.churn();
    many.churn();
    for (int i = 0; i < 25; ++i) {
        one.step();
        many.step();
    }
    expect_same(one, many);
}

// Nothing touching: the solver still has every body to move, each falling on its own.
TEST(Step, LoneBodiesFallAlikeOnOneThreadAndMany) {
    Server one, many;
    one.set_workers(1);
    many.set_workers(Workers::kMax);
    std::vector<BodyId> a, b;
    for (int i = 0; i < 3; ++i) {
        BodyStart start;
        start.pose.position = vec3(i * 5.0f, 10, 0);
        start.velocity = vec3(0.5f * i, 0, 1);
        start.force = vec3(0, 0, 3);
        a.push_back(one.create_body(start));
        b.push_back(many.create_body(start));
    }
    for (int i = 0; i < 10; ++i) {
        one.step(kDt);
        one.finish_step();
        many.step(kDt);
        many.finish_step();
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_LT(one.pose(a[k]).position.y, 9.9f);  // it fell
        EXPECT_TRUE(same_bits(one.pose(a[k]).position, many.pose(b[k]).position)) << k;
        EXPECT_TRUE(same_bits(one.velocity(a[k]), many.velocity(b[k]))) << k;
    }
}

// Each item once, in chunks that depend on the item count and grain alone; a second caller
// while the pool is busy runs its job on its own thread and gets the same chunks.
TEST(Step, WorkersCoverEveryItemOnce) {
    Workers pool(4);
    struct Case {
        int n, grain, ways;
    };
    for (const Case c : {Case{0, 1, 4}, Case{1, 1, 4}, Case{7, 1, 4}, Case{1000, 64, 4},
                         Case{1000, 64, 1}, Case{1000, 2000, 4}, Case{100003, 1, 3}}) {
        std::vector<int> seen(static_cast<std::size_t>(c.n), 0);
        std::vector<int> chunk_of(static_cast<std::size_t>(c.n), -1);
        pool.for_chunks(c.n, c.grain, c.ways, [&](int b, int e, int k) {
            for (int i = b; i < e; ++i) {
                ++seen[static_cast<std::size_t>(i)];
                chunk_of[static_cast<std::size_t>(i)] = k;
            }
        });
        const int chunks = pool.chunks(c.n, c.grain, c.ways);
        for (int i = 0; i < c.n; ++i) {
            ASSERT_EQ(seen[static_cast<std::size_t>(i)], 1) << i;
        }
        for (int k = 0; k < chunks; ++k) {
            const long long b = static_cast<long long>(c.n) * k / chunks;
            const long long e = static_cast<long long>(c.n) * (k + 1) / chunks;
            for (long long i = b; i < e; ++i) {
                ASSERT_EQ(chunk_of[static_cast<std::size_t>(i)], k) << c.n << " item " << i;
            }
        }
        if (c.ways == 1 || c.n / c.grain < 2) {
            EXPECT_EQ(chunks, 1);
        }
    }
    // Two callers at once, many times over.
    std::atomic<long> total{0};
    auto job = [&] {
        for (int r = 0; r < 200; ++r)
            pool.for_chunks(5000, 10, 4, [&](int b, int e, int) { total += e - b; });
    };
    std::thread other(job);
    job();
    other.join();
    EXPECT_EQ(total.load(), 2L * 200 * 5000);
}

}  // namespace
