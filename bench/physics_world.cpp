// Physics costs the game pays every frame: short probe rays among many volumes, and a step with
// many bodies moving on a floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/scene/body.h"
#include "engine/scene/collider.h"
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

}  // namespace
