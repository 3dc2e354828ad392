// The server's memory: records and Bullet objects come from the server's own pools and go with it,
// bodies reuse or replace their compound as their solids come and go, and teardown with pairs,
// removals and replaced shapes still pending leaves nothing behind.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "engine/physics/pool.h"
#include "engine/physics/server.h"

namespace {

using engine::Shape;
using engine::vec3;
using namespace engine::physics;

constexpr float kDt = 0.02f;

TEST(Pool, BlocksAreReusedAndFindTheirPoolAcrossChunks) {
    struct Base {
        virtual ~Base() = default;
        int tag = 0;
    };
    // A second base first, so the object does not start where a Base* points.
    struct Pad {
        virtual ~Pad() = default;
        char pad[24] = {};
    };
    struct Derived : Pad, Base {
        int* dtors;
        explicit Derived(int* d) : dtors(d) {}
        ~Derived() override { ++*dtors; }
    };
    BlockPool pool(sizeof(Derived));
    int dtors = 0;
    // More than one chunk's worth.
    const std::size_t n = 2 * BlockPool::kChunk / pool.block_size() + 3;
    std::vector<Pooled<Base>> live;
    std::set<void*> blocks;
    for (std::size_t i = 0; i < n; ++i) {
        auto d = make_pooled<Derived>(pool, &dtors);
        EXPECT_EQ(&BlockPool::of(d.get()), &pool);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d.get()) % BlockPool::kAlign, 0u);
        blocks.insert(d.get());
        live.emplace_back(std::move(d));  // held through the second base
    }
    EXPECT_EQ(blocks.size(), n);
    for (std::size_t i = 0; i < n; i += 2) live[i].reset();
    EXPECT_EQ(dtors, static_cast<int>((n + 1) / 2));
    // Freed blocks come back before the pool grows.
    for (std::size_t i = 0; i < n; i += 2) {
        auto d = make_pooled<Derived>(pool, &dtors);
        EXPECT_TRUE(blocks.count(d.get())) << i;
        live[i] = std::move(d);
    }
    live.clear();
    EXPECT_EQ(dtors, static_cast<int>(n + (n + 1) / 2));
}

TEST(Pool, SmallListGrowsPastItsInlineRoomAndErasesInOrder) {
    SmallList<int, 1> list;
    EXPECT_TRUE(list.empty());
    for (int i = 0; i < 9; ++i) list.push_back(i % 3);
    ASSERT_EQ(list.size(), 9u);
    list.erase(1);
    const std::vector<int> kept(list.begin(), list.end());
    EXPECT_EQ(kept, (std::vector<int>{0, 2, 0, 2, 0, 2}));
    list.erase(0);
    list.erase(2);
    EXPECT_TRUE(list.empty());
    list.push_back(7);
    EXPECT_EQ(list.front(), 7);
}

VolumeState floor_state() {
    VolumeState f;
    f.geometry.size = vec3(40, 1, 40);
    f.pose.position = vec3(0, -0.5f, 0);
    return f;
}

// A box of 0.5 riding the body, `k` of them side by side along x.
VolumeState part(BodyId b, vec3 body_at, int k) {
    VolumeState s;
    s.body = b;
    s.geometry.size = vec3(0.5f);
    s.body_pose.position = body_at;
    s.pose.position = body_at + vec3(0.5f * k, 0, 0);
    return s;
}

// A body's compound is filled in place the first time and replaced afterwards, built with its own
// tree once it has more than eight parts; through every change it rests on the floor and rays
// find its parts.
TEST(ServerMemory, BodiesKeepWorkingAsTheirSolidsComeAndGo) {
    Server server;
    server.update(server.create_volume(), floor_state());
    BodyStart start;
    start.pose.position = vec3(0, 0.25f, 0);
    start.props.freeze_rotation = {true, true, true};
    const BodyId body = server.create_body(start);
    std::vector<VolumeId> parts;
    for (int count : {1, 10, 2, 0, 1}) {
        const vec3 at = server.pose(body).position;
        while (static_cast<int>(parts.size()) > count) {
            server.destroy_volume(parts.back());
            parts.pop_back();
        }
        while (static_cast<int>(parts.size()) < count) {
            parts.push_back(server.create_volume());
            server.update(parts.back(), part(body, at, static_cast<int>(parts.size()) - 1));
        }
        server.flush();
        for (int i = 0; i < 30; ++i) {
            server.step(kDt);
            server.finish_step();
        }
        const vec3 now = server.pose(body).position;
        if (count == 0) {
            EXPECT_LT(now.y, at.y - 0.5f) << "nothing solid falls through";
            break;
        }
        EXPECT_NEAR(now.y, 0.25f, 0.02f) << count << " parts";
        // Straight down onto the last part.
        const float x = now.x + 0.5f * (count - 1);
        const auto hit = server.raycast(vec3(x, 3, now.z), vec3(0, -1, 0), 5, ~0u);
        ASSERT_TRUE(hit) << count << " parts";
        EXPECT_EQ(hit->volume, parts.back());
        EXPECT_NEAR(hit->distance, 3 - (now.y + 0.25f), 1e-3f);
    }
}

// Everything a server can hold at once: pairs with manifolds, bodies with several volumes, static
// and riding triggers, removals not yet settled and shapes replaced mid-delivery. Its teardown
// gives back what it took (the allocator keeps a few freed blocks cached, hence the slack; one
// body left behind is a kilobyte, one pool chunk 64).
TEST(ServerMemory, TeardownWithEverythingPendingGivesBackWhatItTook) {
    auto run = [] {
        Server server;
        server.update(server.create_volume(), floor_state());
        std::vector<BodyId> bodies;
        for (int i = 0; i < 300; ++i) {
            BodyStart start;
            start.pose.position = vec3((i % 20) * 0.6f, 0.3f + 0.1f * (i % 2), (i / 20) * 0.6f);
            bodies.push_back(server.create_body(start));
            for (int k = 0; k < 1 + i % 3; ++k) {
                VolumeState s = part(bodies.back(), start.pose.position, k);
                s.trigger = k == 1;
                server.update(server.create_volume(), s);
            }
        }
        VolumeState zone;
        zone.trigger = true;
        zone.geometry.size = vec3(3);
        zone.pose.position = vec3(1, 0.5f, 1);
        server.update(server.create_volume(), zone);
        server.flush();
        for (int i = 0; i < 5; ++i) {
            server.step(kDt);
            server.finish_step();
        }
        const std::size_t manifolds = server.internals().manifolds.size();
        server.step(kDt);
        // Mid-delivery: a shape replaced, bodies leaving; none of it settled.
        VolumeState grown = part(bodies[0], server.pose(bodies[0]).position, 0);
        grown.geometry.size = vec3(0.7f);
        server.update(server.volumes(bodies[0])[0], grown);
        for (std::size_t k = 1; k < bodies.size(); k += 3) server.destroy_body(bodies[k]);
        return manifolds;
    };
    EXPECT_GT(run(), 300u);  // once, so whatever is made once per process is made
    const auto before = static_cast<long>(mallinfo2().uordblks);
    run();
    EXPECT_LT(std::labs(static_cast<long>(mallinfo2().uordblks) - before), 32 * 1024);
}

}  // namespace
