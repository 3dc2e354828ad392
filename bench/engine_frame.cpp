// Frame cost of a steady scene and lookup by name among many objects.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace {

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

void BM_FindByName(benchmark::State& state) {
    engine::World w;
    for (int i = 0; i < state.range(0); ++i) w.create("enemy" + std::to_string(i % 100));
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
