// The chase: N zombies of the real template on a grid 2 apart chasing a player who walks a circle
// of radius 5, one physics step per frame. Steady frames in the real game (far zombies removed)
// and with every zombie kept alive, the first frame, removing 90% in one frame, and teardown.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/pool.h"
#include "engine/physics/bullet_memory.h"
#include "engine/scene/body.h"
#include "engine/scene/world.h"
#include "game/enemies/zombie.h"
#include "game/gamestate/gameOn.h"

namespace {

using engine::vec3;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;

double peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The engine's pool keeps freed blocks for later objects; those are not in use. Bullet's small
// blocks live outside the heap the counters see, so what is in use there is added.
double heap_mb() {
    const struct mallinfo2 m = mallinfo2();
    const double held = static_cast<double>(engine::pool::bytes_held_free());
    const double bullet = static_cast<double>(engine::physics::bullet_memory::usage().in_use);
    return (static_cast<double>(m.uordblks + m.hblkhd) - held + bullet) / (1024.0 * 1024.0);
}

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::shared_ptr<engine::Content> content() {
    static auto c = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    return c;
}

struct Chase {
    std::unique_ptr<engine::World> world;
    engine::GameObject* player = nullptr;
    std::vector<engine::ObjRef> zombies;
    int frames = 0;

    Chase(int n, bool keep_all) {
        game::gameOn::gameon = true;
        game::gameOn::gameStart = true;
        game::gameOn::gamePause = false;
        game::gameOn::re_chance = false;
        game::gameOn::gameOver = false;
        game::gameOn::gameWin = false;
        game::zombie::remove_range = keep_all ? 1e9f : 35;
        world = std::make_unique<engine::World>(content());
        world->set_fixed_step(kStep);
        auto& ground = world->create("ground");
        ground.set_tag("ground");
        ground.set_position(vec3(0, -0.5f, 0));
        ground.add_collider().size = vec3(1000, 1, 1000);
        player = &world->create("Player");
        player->set_tag("Player");
        auto& pc = player->add_collider();
        pc.shape = engine::Shape::Capsule;
        pc.radius = 0.4f;
        pc.height = 1.8f;
        pc.center = vec3(0, 0.9f, 0);
        auto& pb = player->add_body();
        pb.set_kinematic(true);
        pb.set_gravity(false);
        walk();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        zombies.reserve(n);
        for (int i = 0; i < n; ++i) {
            const vec3 at((i % side) * 2.0f - side, 0, (i / side) * 2.0f - side);
            if (auto* z = world->spawn("Prefab/zombie", at, engine::quat(1, 0, 0, 0)))
                zombies.push_back(z->ref());
        }
    }
    void walk() {
        player->set_position(vec3(std::sin(frames * 0.01f) * 5, 0, std::cos(frames * 0.01f) * 5));
    }
    void frame() {
        walk();
        world->frame(kStep);
        ++frames;
    }
    std::size_t alive() const { return world->count("enemy") + world->count("enemywall"); }
};

// Steady frames after the first two (start, and the real game's removal of far zombies). Wall
// time: the physics step runs on worker threads too, so the main thread's CPU time undercounts.
void BM_ChaseFrame(benchmark::State& state) {
    Chase c(static_cast<int>(state.range(0)), state.range(1) != 0);
    c.frame();
    c.frame();
    const std::size_t n = c.alive();
    for (auto _ : state) c.frame();
    state.counters["alive"] = static_cast<double>(n);
    state.counters["us_per_zombie"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = peak_mb();
}

// The first frame: every component starts and every volume joins the physics.
void BM_ChaseFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Chase c(static_cast<int>(state.range(0)), true);
        const auto t0 = Clock::now();
        c.frame();
        state.SetIterationTime(ms_since(t0) / 1000);
    }
}

// The frame in which 90% of the zombies are removed at once, and the one after it.
void BM_ChaseRemove90(benchmark::State& state) {
    for (auto _ : state) {
        Chase c(static_cast<int>(state.range(0)), true);
        c.frame();
        c.frame();
        for (std::size_t i = 0; i < c.zombies.size(); ++i)
            if (i % 10 != 0 && c.zombies[i]) c.world->destroy(*c.zombies[i]);
        // Physics lets removed objects go in a batch before its next step, so the frame after
        // the removal carries part of its cost: both frames are timed.
        const auto t0 = Clock::now();
        c.frame();
        const double removal_ms = ms_since(t0);
        const auto t1 = Clock::now();
        c.frame();
        const double next_ms = ms_since(t1);
        state.SetIterationTime((removal_ms + next_ms) / 1000);
        state.counters["removal_frame_ms"] = removal_ms;
        state.counters["next_frame_ms"] = next_ms;
        state.counters["removed"] = static_cast<double>(c.zombies.size() - c.alive());
    }
}

// Heap in use by the zombies: once spawned, and once their volumes have joined the physics, with
// the process's peak at both points. Best run in a process of its own: the physics pools' unused
// room still counts as heap.
void BM_ChaseMemory(benchmark::State& state) {
    for (auto _ : state) {
        const double before = heap_mb();
        Chase c(static_cast<int>(state.range(0)), true);
        const double spawned = heap_mb();
        state.counters["spawned_peak_MB"] = peak_mb();
        c.frame();
        c.frame();
        state.counters["running_peak_MB"] = peak_mb();
        const double n = static_cast<double>(state.range(0));
        state.counters["spawned_KB_per_zombie"] = (spawned - before) * 1024 / n;
        state.counters["running_KB_per_zombie"] = (heap_mb() - before) * 1024 / n;
        state.counters["running_MB"] = heap_mb() - before;
    }
}

void BM_ChaseTeardown(benchmark::State& state) {
    for (auto _ : state) {
        Chase c(static_cast<int>(state.range(0)), true);
        c.frame();
        c.frame();
        const auto t0 = Clock::now();
        c.world.reset();
        state.SetIterationTime(ms_since(t0) / 1000);
    }
}

void sizes(benchmark::internal::Benchmark* b, bool with_mode) {
    for (int n : {100, 1000, 3000, 10000}) {
        if (with_mode) {
            b->Args({n, 0});
            b->Args({n, 1});
        } else {
            b->Arg(n);
        }
    }
}

BENCHMARK(BM_ChaseFrame)
    ->ArgNames({"n", "all_alive"})
    ->Apply([](auto* b) { sizes(b, true); }) -> Iterations(200) -> UseRealTime()
        -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChaseFirstFrame)
    ->ArgName("n")
    ->Apply([](auto* b) { sizes(b, false); }) -> Iterations(1) -> UseManualTime()
        -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChaseRemove90)
    ->ArgName("n")
    ->Apply([](auto* b) { sizes(b, false); }) -> Iterations(1) -> UseManualTime()
        -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChaseMemory)->ArgName("n")->Apply([](auto* b) {
                                           sizes(b, false);
                                       }) -> Iterations(1) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChaseTeardown)
    ->ArgName("n")
    ->Apply([](auto* b) { sizes(b, false); }) -> Iterations(1) -> UseManualTime()
        -> Unit(benchmark::kMillisecond);

}  // namespace
