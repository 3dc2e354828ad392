// One rendered frame on the desktop renderer (llvmpipe under a private Xvfb when there is no
// display): level "1" of the content (a stand-in level while it is empty), a horde of 1,000
// zombie-sized capsules and 1,000 of the game's articulated zombies. Counters: draw calls and
// objects drawn per frame.
#include <benchmark/benchmark.h>

#ifdef ZF_HAVE_DESKTOP
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/scene/world.h"
#include "platform/desktop/virtual_display.h"
#include "platform/desktop/window.h"
#include "platform/render/presenter.h"
#include "platform/ui/pointer.h"

namespace {

using nlohmann::json;

// One window and its GL resources for every benchmark of the run.
struct Gl {
    std::unique_ptr<desktop::VirtualDisplay> display;
    desktop::Window window;
    render::Presenter presenter;
    std::string error;
    bool ok = false;
    Gl() {
        // A private server keeps the numbers free of a desktop compositor.
        auto d = std::make_unique<desktop::VirtualDisplay>();
        if (d->start(error)) display = std::move(d);
        desktop::WindowOptions o;
        o.vsync = false;
        std::string warn;
        ok = window.open(o, error) && presenter.init("", ZF_SOURCE_DIR "/content", error, warn);
    }
};
Gl& gl() {
    static Gl g;
    return g;
}

json capsule(const std::string& name, float x, float z, json color) {
    return {{"name", name},
            {"position", {x, 0.9f, z}},
            {"scale", {0.8f, 0.9f, 0.8f}},  // radius 0.4, 1.8 tall
            {"renderer", {{"mesh", "capsule"}, {"color", color}}}};
}

json ui(const std::string& name, json anchor, json offset, json size, json extra) {
    json u = {{"anchor", anchor}, {"offset", offset}, {"size", size}};
    for (auto& [k, v] : extra.items()) u[k] = v;
    return {{"name", name}, {"ui", u}};
}

// What a level holds: ground, walls and crates, a player, a few dozen zombies, the HUD.
json stand_in_level() {
    json objs = json::array();
    objs.push_back({{"name", "CAm"},
                    {"position", {0, 8, -14}},
                    {"rotation", {30, 0, 0}},
                    {"camera", {{"fov", 60}}}});
    objs.push_back({{"name", "ground"},
                    {"scale", {6, 1, 6}},
                    {"renderer", {{"mesh", "plane"}, {"color", {0.35, 0.32, 0.28, 1}}}}});
    for (int i = 0; i < 40; ++i)
        objs.push_back({{"name", "crate"},
                        {"position", {-20 + (i % 10) * 4.5, 0.5, -5 + (i / 10) * 9}},
                        {"renderer", {{"mesh", "box"}, {"color", {0.55, 0.4, 0.2, 1}}}}});
    objs.push_back(capsule("Player", 0, -6, {0.2, 0.4, 0.9, 1}));
    for (int i = 0; i < 30; ++i)
        objs.push_back(capsule("enemy", -12 + (i % 6) * 5, 4 + (i / 6) * 4, {0.3, 0.6, 0.3, 1}));
    objs.push_back({{"name", "sign"},
                    {"position", {0, 3, 2}},
                    {"text3d", {{"text", "LEVEL 1"}, {"size", 1}, {"color", {1, 1, 0, 1}}}}});
    objs.push_back(
        ui("joy", {0, 0}, {180, 180}, {220, 220}, {{"stick", {{"x", "joyX"}, {"y", "joyY"}}}}));
    objs.push_back(ui("shoot", {1, 0}, {-160, 160}, {160, 160},
                      {{"hold", "shoot"}, {"image", {0.8, 0.2, 0.2, 0.6}}, {"text", "FIRE"}}));
    objs.push_back(ui("life", {0, 1}, {220, -40}, {400, 30}, {{"image", {0.8, 0.1, 0.1, 1}}}));
    objs.push_back(ui("coins", {1, 1}, {-120, -40}, {200, 50}, {{"text", "coins 120"}}));
    return {{"objects", objs}};
}

json horde() {
    json objs = json::array();
    objs.push_back({{"name", "cam"},
                    {"position", {0, 25, -45}},
                    {"rotation", {30, 0, 0}},
                    {"camera", {{"fov", 60}, {"far", 500}}}});
    const json colours[] = {{0.3, 0.6, 0.3, 1}, {0.5, 0.55, 0.3, 1}, {0.35, 0.5, 0.45, 1}};
    for (int i = 0; i < 1000; ++i)
        objs.push_back(capsule("enemy", -30 + (i % 40) * 1.5f, (i / 40) * 1.5f, colours[i % 3]));
    return {{"objects", objs}};
}

void render_frames(benchmark::State& state, engine::World& w) {
    Gl& g = gl();
    ui::Pointer pointer;
    const glm::ivec2 fb = g.window.framebuffer();
    w.input().set_screen(engine::vec2(fb));
    w.frame(1.0f / 60);
    for (auto _ : state) {
        g.presenter.layout(w, fb);
        g.presenter.draw(w, fb, pointer, nullptr);
        glFinish();  // the frame is done, not just queued
    }
    state.counters["draw_calls"] = g.presenter.draw_calls();
    state.counters["objects"] = g.presenter.scene_stats().instances;
    state.counters["batches"] = g.presenter.scene_stats().batches;
}

void BM_RenderLevel1(benchmark::State& state) {
    if (!gl().ok) return state.SkipWithError(("no window: " + gl().error).c_str());
    auto real = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    std::shared_ptr<engine::Content> content = real;
    std::string label = "level 1";
    if (real->scene("1")->objects.size() < 5) {
        content = std::make_shared<engine::Content>();
        content->add_scene("1", stand_in_level());
        label = "stand-in for level 1 (the content's is still empty)";
    }
    engine::World w(content);
    w.load_scene_now("1");
    state.SetLabel(label);
    render_frames(state, w);
}
BENCHMARK(BM_RenderLevel1)->Unit(benchmark::kMillisecond);

void BM_Render1000Capsules(benchmark::State& state) {
    if (!gl().ok) return state.SkipWithError(("no window: " + gl().error).c_str());
    auto content = std::make_shared<engine::Content>();
    content->add_scene("horde", horde());
    engine::World w(content);
    w.load_scene_now("horde");
    render_frames(state, w);
}
BENCHMARK(BM_Render1000Capsules)->Unit(benchmark::kMillisecond);

// The same crowd as the game's own zombies, each built of parts and posed by its animator: one
// instanced draw per part kind, not per zombie.
void BM_Render1000Zombies(benchmark::State& state) {
    if (!gl().ok) return state.SkipWithError(("no window: " + gl().error).c_str());
    auto content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    json objs = json::array();
    objs.push_back({{"name", "cam"},
                    {"position", {0, 25, -45}},
                    {"rotation", {30, 0, 0}},
                    {"camera", {{"fov", 60}, {"far", 500}}}});
    for (int i = 0; i < 1000; ++i)
        objs.push_back({{"name", "enemy"},
                        {"prefab", i % 3 == 2 ? "Prefab/zombie_fat" : "Prefab/zombie"},
                        {"position", {-30 + (i % 40) * 1.5f, 0, (i / 40) * 1.5f}}});
    content->add_scene("zombies", json{{"objects", objs}});
    engine::World w(content);
    w.load_scene_now("zombies");
    for (int i = 0; i < 20; ++i) w.frame(1.0f / 60);  // into the shamble, limbs apart
    render_frames(state, w);
}
BENCHMARK(BM_Render1000Zombies)->Unit(benchmark::kMillisecond);

}  // namespace

#else

static void BM_RenderNotBuilt(benchmark::State& state) {
    state.SkipWithError("the desktop back end was not built (run scripts/setup)");
}
BENCHMARK(BM_RenderNotBuilt);

#endif
