// Physics costs the game pays every frame: short probe rays among many volumes, and a step with
// many bodies moving on a floor; and the server's one-off costs for a crowd: joining, most of it
// leaving in one frame, and teardown.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/server.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"

namespace {

using engine::vec3;

constexpr float kStep = 0.02f;

// `n` static volumes of every shape on a square grid, 2 units apart.
void scatter_volumes(engine::World& w, int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
        auto& o = w.create("v");
        o.set_position(vec3((i % side) * 2.0f, 0, (i / side) * 2.0f));
        auto& c = o.add_collider();
        c.shape = static_cast<engine::Shape>(i % 3);
        c.size = vec3(1);
        c.radius = 0.5f;
        c.height = 1.5f;
        c.set_trigger(i % 7 == 0);
    }
}

// Bullet's broadphase moves volumes that stay put into its fixed tree over the first steps.
void settle(engine::World& w) {
    for (int i = 0; i < 100; ++i) w.frame(kStep);
}

// 1,000 rays of 2 units per frame, as probes cast them, among `n` volumes.
void BM_ProbeRays(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World w;
    scatter_volumes(w, n);
    settle(w);
    const float extent = std::ceil(std::sqrt(static_cast<float>(n))) * 2.0f;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, extent), dir(-1, 1);
    struct Ray {
        vec3 o, d;
    };
    std::vector<Ray> rays(1000);
    for (auto& r : rays) {
        r.o = vec3(pos(rng), dir(rng), pos(rng));
        r.d = glm::normalize(vec3(dir(rng), dir(rng) * 0.5f, dir(rng)));
    }
    auto& phys = w.physics();
    int hits = 0;
    for (auto _ : state) {
        for (auto& r : rays) hits += phys.raycast(r.o, r.d, 2.0f).has_value();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit_share"] =
        static_cast<double>(hits) / (static_cast<double>(state.iterations()) * rays.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rays.size()));
}
BENCHMARK(BM_ProbeRays)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// One physics step with `n` bodies driven across a floor by velocity, as zombies are.
void BM_StepMovingBodies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World w;
    auto& floor = w.create("floor");
    floor.set_position(vec3(0, -0.5f, 0));
    floor.add_collider().size = vec3(400, 1, 400);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    std::vector<engine::Body*> bodies;
    for (int i = 0; i < n; ++i) {
        auto& o = w.create("zed");
        o.set_position(vec3((i % side) * 2.0f - side, 0.5f, (i / side) * 2.0f - side));
        auto& c = o.add_collider();
        c.shape = i % 2 ? engine::Shape::Capsule : engine::Shape::Box;
        c.radius = 0.4f;
        c.height = 1.0f;
        auto& b = o.add_body();
        b.set_freeze_rotation({true, false, true});
        bodies.push_back(&b);
    }
    w.frame(kStep);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> speed(-2, 2);
    std::vector<vec3> vel(bodies.size());
    for (auto& v : vel) v = vec3(speed(rng), 0, speed(rng));
    auto& phys = w.physics();
    for (auto _ : state) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const vec3 v = bodies[i]->velocity();
            bodies[i]->set_velocity(vec3(vel[i].x, v.y, vel[i].z));
        }
        phys.step(kStep);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepMovingBodies)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// A step's fixed cost per volume: 100 moving bodies among `n` resting static volumes.
void BM_StepAmongStaticVolumes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World w;
    scatter_volumes(w, n);
    for (int i = 0; i < 100; ++i) {
        auto& o = w.create("ball");
        o.set_position(vec3(i * 2.0f + 1, 3, 1));
        o.add_collider().shape = engine::Shape::Sphere;
        o.add_body().set_gravity(false);
        o.body()->set_velocity(vec3(0, 0, 1));
    }
    settle(w);
    auto& phys = w.physics();
    for (auto _ : state) phys.step(kStep);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepAmongStaticVolumes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMicrosecond);

// A crowd as the server sees the chase's zombies: per zombie a dynamic body with a solid capsule
// and three kinematic bodies carrying a trigger each, on a grid 2 apart over a floor. Layered as
// the game's content is, bodies on 8 and their triggers on 9, which do not meet each other.
struct ServerCrowd {
    std::unique_ptr<engine::physics::Server> server = std::make_unique<engine::physics::Server>();
    std::vector<engine::physics::BodyId> bodies;  // four per zombie, the dynamic one first

    ServerCrowd(int n, bool layered) {
        using namespace engine::physics;
        if (layered) {
            std::array<std::uint32_t, 32> m;
            m.fill(~0u);
            m[9] &= ~((1u << 8) | (1u << 9));
            m[8] &= ~(1u << 9);
            server->set_layer_masks(m);
        }
        VolumeState floor;
        floor.geometry.size = vec3(1000, 1, 1000);
        floor.pose.position = vec3(0, -0.5f, 0);
        server->update(server->create_volume(), floor);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        for (int i = 0; i < n; ++i) {
            const vec3 at((i % side) * 2.0f - side, 0, (i / side) * 2.0f - side);
            BodyStart start;
            start.pose.position = at;
            start.props.mass = 2;
            start.props.freeze_rotation = {true, true, true};
            bodies.push_back(server->create_body(start));
            VolumeState v;
            v.body = bodies.back();
            v.layer = 8;
            v.geometry.shape = engine::Shape::Capsule;
            v.geometry.radius = 0.4f;
            v.geometry.height = 1.8f;
            v.pose.position = v.body_pose.position = at + vec3(0, 0.9f, 0);
            v.body_pose.position = at;
            server->update(server->create_volume(), v);
            for (vec3 off : {vec3(0, 0.9f, 0), vec3(0.25f, 1.2f, 0.2f), vec3(-0.25f, 1.2f, 0.2f)}) {
                BodyStart k;
                k.pose.position = at + off;
                k.props.kinematic = true;
                k.props.gravity = false;
                bodies.push_back(server->create_body(k));
                VolumeState t;
                t.body = bodies.back();
                t.trigger = true;
                t.layer = 9;
                t.geometry.size = vec3(0.4f);
                t.pose.position = t.body_pose.position = at + off;
                server->update(server->create_volume(), t);
            }
        }
        server->flush();
    }
    void step() {
        server->step(kStep);
        server->finish_step();
    }
};

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Every body and volume joining, and the first step that finds their pairs.
void BM_ServerCrowdJoins(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ServerCrowd c(static_cast<int>(state.range(0)), state.range(1) != 0);
        c.step();
        state.SetIterationTime(seconds_since(t0));
    }
}

// Nine zombies in ten leave at once, until the next step can start.
void BM_ServerCrowdRemove90(benchmark::State& state) {
    for (auto _ : state) {
        ServerCrowd c(static_cast<int>(state.range(0)), state.range(1) != 0);
        c.step();
        c.step();
        const auto t0 = Clock::now();
        for (std::size_t i = 0; i < c.bodies.size(); ++i)
            if ((i / 4) % 10 != 0) c.server->destroy_body(c.bodies[i]);
        c.server->flush();
        state.SetIterationTime(seconds_since(t0));
    }
}

void BM_ServerCrowdTeardown(benchmark::State& state) {
    for (auto _ : state) {
        ServerCrowd c(static_cast<int>(state.range(0)), state.range(1) != 0);
        c.step();
        c.step();
        const auto t0 = Clock::now();
        c.server.reset();
        state.SetIterationTime(seconds_since(t0));
    }
}

void crowds(benchmark::internal::Benchmark* b) {
    b->ArgNames({"n", "layered"});
    for (int n : {1000, 3000, 10000})
        for (int layered : {0, 1}) b->Args({n, layered});
    b->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ServerCrowdJoins)->Apply(crowds);
BENCHMARK(BM_ServerCrowdRemove90)->Apply(crowds);
BENCHMARK(BM_ServerCrowdTeardown)->Apply(crowds);

}  // namespace
