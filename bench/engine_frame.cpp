// Frame cost of a steady scene and lookup by name among many objects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace {

// Each benchmark builds worlds of its own and times one operation on them: a frame, a teardown, a
// lookup or a rename. The ticker component only adds the time step to a float, so the frame
// numbers show the engine's cost of reaching a component rather than the component's work.
// make_trees gives the frame and the teardown benchmarks the same object trees, so their results
// can be set side by side.
class ticker : public engine::Component {
public:
    float t = 0;
    static void reflect(engine::ClassBuilder<ticker>& b) { b.field("t", &ticker::t); }
    void update() override { t += world().dt(); }
};
ZF_COMPONENT(ticker, "bench_ticker");

void BM_FrameWithTrivialComponents(benchmark::State& state) {
    engine::World w;
    for (int i = 0; i < state.range(0); ++i) w.create("obj").add<ticker>();
    w.frame(1.0f / 60);  // starts everything
    for (auto _ : state) w.frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithTrivialComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Trees shaped like a zombie without its physics: a root with a component and 24 named parts
// below it, some drawn.
void make_trees(engine::World& w, int n) {
    for (int i = 0; i < n; ++i) {
        auto& root = w.create("enemy");
        root.set_tag("enemy");
        root.add<ticker>();
        engine::GameObject* parent = &root;
        for (int k = 0; k < 24; ++k) {
            // The parent moves on after k = 3, 7, 11 and so on: parts 0 to 3 hang from the root, 4
            // to 7 from part 3, and 20 to 23 sit six levels down. Each of the 12 names occurs
            // twice in a tree.
            auto& part = w.create("part" + std::to_string(k % 12), parent);
            if (k % 3 == 0) part.add_renderer();
            if (k % 4 == 3) parent = &part;  // a few levels deep
        }
    }
}

void BM_FrameManyBareObjects(benchmark::State& state) {
    engine::World w;
    make_trees(w, static_cast<int>(state.range(0)));
    w.frame(1.0f / 60);
    for (auto _ : state) w.frame(1.0f / 60);
    // An item is a whole tree of 25 objects, so the argument 10000 means 250,000 objects in each
    // frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameManyBareObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Building and tearing down a whole world of such trees, without physics.
void BM_TreesBuildAndTeardown(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double build_ms = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto w = std::make_unique<engine::World>();
        make_trees(*w, static_cast<int>(state.range(0)));
        w->frame(1.0f / 60);
        // Manual time covers the teardown alone, so the build is summed here and reported as a
        // separate average.
        build_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        t0 = Clock::now();
        w.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["build_and_first_frame_ms"] = build_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TreesBuildAndTeardown)
    ->Arg(10000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FindByName(benchmark::State& state) {
    engine::World w;
    for (int i = 0; i < state.range(0); ++i) w.create("enemy" + std::to_string(i % 100));
    // Created last, after objects that share 100 names, so a search in creation order would have
    // to pass them all.
    w.create("Player");
    for (auto _ : state) benchmark::DoNotOptimize(w.find("Player"));
}
BENCHMARK(BM_FindByName)->Arg(10000);

void BM_RenameEveryFrameToTheSameName(benchmark::State& state) {
    engine::World w;
    auto& o = w.create("enemy");
    for (auto _ : state) o.set_name("enemy");
}
BENCHMARK(BM_RenameEveryFrameToTheSameName);

void BM_RenameBetweenTwoNames(benchmark::State& state) {
    engine::World w;
    // These keep "enemy" in use throughout, while "enemywall" gains and loses its one holder in
    // turn.
    for (int i = 0; i < 100; ++i) w.create("enemy");
    auto& o = w.create("enemy");
    bool flip = false;
    for (auto _ : state) {
        o.set_name(flip ? "enemy" : "enemywall");
        flip = !flip;
    }
}
BENCHMARK(BM_RenameBetweenTwoNames);

}  // namespace
