// What the game looks like, read back from rendered frames of the real templates under a private
// X server: the soldier's legs swing while walking, a shot shows its muzzle flash and tracer
// ahead of the gun, a blow reddens the screen edges, and the light casts shadows, fogs the
// distance and grades the sky; a blast bursts and scorches, pick-ups glow in their colours, the
// finish stands as a light with an arrow to it, and zombies carry a rim; what the renderer saves
// (culling, lesser meshes, the sun left out of view) never takes away what is on screen.
#ifdef ZF_HAVE_DESKTOP
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/combat/selectgun.h"
#include "game/combat/shooton.h"
#include "game/gamestate/gameOn.h"
#include "platform/desktop/virtual_display.h"
#include "platform/desktop/window.h"
#include "platform/render/meshes.h"
#include "platform/render/presenter.h"
#include "platform/render/scene_renderer.h"
#include "platform/ui/pointer.h"

using engine::vec3;
using game::gameOn;
using game::selectgun;
using nlohmann::json;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int sum() const { return r + g + b; }
};

// One window and its GL resources for the whole suite.
struct Gl {
    std::unique_ptr<desktop::VirtualDisplay> display;
    desktop::Window window;
    render::Presenter presenter;
    std::string error;
    bool ok = false;
    Gl() {
        auto d = std::make_unique<desktop::VirtualDisplay>();
        if (d->start(error)) display = std::move(d);
        desktop::WindowOptions o;
        o.vsync = false;
        std::string warn;
        ok = window.open(o, error) && presenter.init("", ZF_SOURCE_DIR "/content", error, warn);
    }
};

// A drawn frame, y from the bottom as GL reads it.
struct Frame {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const unsigned char* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

class Look : public ::testing::Test {
protected:
    static Gl& gl() {
        static Gl g;
        return g;
    }
    void SetUp() override {
        if (!gl().ok) GTEST_SKIP() << "no window for the look tests: " << gl().error;
        engine::Registry::instance().reset_statics();
        content_ = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    }
    // A world of `objects` beside the real templates, started with one frame.
    engine::World& world(json objects) {
        content_->add_scene("look", json{{"objects", std::move(objects)}});
        world_ = std::make_unique<engine::World>(content_);
        world_->load_scene_now("look");
        world_->input().set_screen(engine::vec2(gl().window.framebuffer()));
        world_->frame(1.0f / 60);
        return *world_;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->frame(1.0f / 60);
    }
    Frame draw() {
        Gl& g = gl();
        const glm::ivec2 fb = g.window.framebuffer();
        ui::Pointer pointer;
        g.presenter.layout(*world_, fb);
        g.presenter.draw(*world_, fb, pointer, nullptr);
        Frame f;
        f.w = fb.x;
        f.h = fb.y;
        f.px.resize(std::size_t(fb.x) * std::size_t(fb.y) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, fb.x, fb.y, GL_RGB, GL_UNSIGNED_BYTE, f.px.data());
        return f;
    }
    // Where a world point lands in the frame, in pixels from the bottom left.
    glm::vec2 screen(vec3 p) const {
        const glm::ivec2 fb = gl().window.framebuffer();
        const glm::mat4 vp =
            render::camera_view_projection(*world_->main_camera(), float(fb.x) / float(fb.y));
        const glm::vec4 c = vp * glm::vec4(p, 1);
        return (glm::vec2(c) / c.w * 0.5f + 0.5f) * glm::vec2(fb);
    }
    static json camera(vec3 pos, vec3 euler) {
        return {{"name", "cam"},
                {"position", {pos.x, pos.y, pos.z}},
                {"rotation", {euler.x, euler.y, euler.z}},
                {"camera", {{"fov", 50}}}};
    }
    static json ground() {
        return {{"name", "ground"},
                {"position", {0, -0.5, 0}},
                {"scale", {40, 1, 200}},
                {"colliders", {{{"shape", "box"}}}},  // the soldier's ground ray stands on it
                {"renderer", {{"mesh", "box"}, {"color", {0.5, 0.5, 0.45, 1}}}}};
    }
    std::shared_ptr<engine::Content> content_;
    std::unique_ptr<engine::World> world_;
};

// Columns in a band of rows that hold something much darker than the ground behind it.
int dark_columns(const Frame& f, int y0, int y1, int x0, int x1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (f.at(x, y).sum() < 150) {
                ++n;
                break;
            }
    return n;
}

TEST_F(Look, WalkingSwingsTheLegsApartAndTogetherWhileStandingKeepsThemStill) {
    // From the side, so a stride spreads the boots along the screen.
    engine::World& w =
        world({camera({7, 0.6f, 0}, {0, -90, 0}),
               ground(),
               {{"name", "Player"}, {"prefab", "Prefab/soldier"}, {"position", {0, 0.9, 0}}}});
    engine::GameObject* soldier = w.find("Player");
    ASSERT_NE(soldier, nullptr);
    // The boots' rows and a window around the soldier.
    const glm::vec2 foot = screen({0, 0.05f, 0}), knee = screen({0, 0.35f, 0});
    const glm::vec2 side = screen({0, 0.2f, 1.2f});
    const int span = int(std::fabs(side.x - foot.x));
    auto spread = [&] {
        const Frame f = draw();
        return dark_columns(f, int(foot.y), int(knee.y), int(foot.x) - span, int(foot.x) + span);
    };

    soldier->animator()->set_int("pos",
                                 1);  // walk: a stride at 0 s and 0.4 s, feet together between
    frames(1);
    const int stride = spread();
    frames(12);  // 0.2 s on: the legs pass each other
    const int passing = spread();
    frames(12);
    const int other_stride = spread();
    EXPECT_GT(stride, passing * 3 / 2) << "boots apart at the stride, together when passing";
    EXPECT_GT(other_stride, passing * 3 / 2);

    soldier->animator()->set_int("pos", 0);  // idle: the legs stand
    frames(2);
    const int still = spread();
    frames(30);
    EXPECT_NEAR(spread(), still, 2);
}

TEST_F(Look, EveryPistolAndRifleShotShowsAFlashInItsColourAtTheMuzzleAndATracerAhead) {
    // The pistol's flash is a yellow star, the rifle's blue-white: told apart by how much the
    // blue falls short of the green among the glowing pixels.
    struct Gun {
        int num;
        const char* shot;
        bool yellow;
    };
    for (const Gun gun : {Gun{1, "pistolbullet", true}, Gun{2, "rifelbullet", false}}) {
        SCOPED_TRACE(gun.shot);
        engine::World& w =
            world({camera({2.5f, 2.2f, -4}, {18, -20, 0}),
                   ground(),
                   {{"name", "joyB"}, {"position", {0, 0.9, 0}}},
                   {{"name", "Player"}, {"prefab", "Prefab/soldier"}, {"position", {0, 0.9, 0}}}});
        gameOn::gameon = gameOn::gameStart = true;
        gameOn::life = 1;
        selectgun::gun_num = gun.num;
        // Bright warm or white pixels: the flash and the tracer glow; nothing sunlit is that
        // bright. `blue_short` sums how far each one's blue is under its green.
        long blue_short = 0;
        auto glow = [&](const Frame& f, glm::vec2 c, int r) {
            int n = 0;
            for (int y = int(c.y) - r; y <= int(c.y) + r; ++y)
                for (int x = int(c.x) - r; x <= int(c.x) + r; ++x) {
                    const Rgb p = f.at(x, y);
                    if (p.r > 235 && p.g > 170) {
                        ++n;
                        blue_short += p.g - p.b;
                    }
                }
            return n;
        };
        const vec3 muzzle = w.find("Player")->position() + vec3(0.28f, 0.3f, 0.9f);
        const glm::vec2 at_muzzle = screen(muzzle), down_range = screen(muzzle + vec3(0, 0, 6));
        const Frame before = draw();
        EXPECT_EQ(glow(before, at_muzzle, 25), 0) << "no flash before the trigger";

        w.input().set_button("shoot", true);
        int shot_frame = 0;
        for (int i = 1; i <= 30 && !shot_frame; ++i) {
            frames(1);
            if (w.count(gun.shot) > 0) shot_frame = i;
        }
        ASSERT_GT(shot_frame, 0) << "the gun fired";
        const Frame flash = draw();
        blue_short = 0;
        const int lit = glow(flash, at_muzzle, 25);
        EXPECT_GT(lit, 20) << "the muzzle flash";
        if (lit > 0) {
            const long mean = blue_short / lit;
            if (gun.yellow)
                EXPECT_GT(mean, 60) << "a yellow flash";
            else
                EXPECT_LT(mean, 40) << "a blue-white flash";
        }
        frames(3);  // the tracer is a few metres out by now
        const Frame tracer = draw();
        int along = 0;
        for (float k = 0.2f; k <= 1.0f; k += 0.1f)
            along += glow(tracer, at_muzzle + (down_range - at_muzzle) * k, 4) > 0;
        EXPECT_GE(along, 1) << "the tracer on the line of fire";
        EXPECT_LT(glow(tracer, at_muzzle, 10), glow(flash, at_muzzle, 10)) << "the flash is brief";
        w.input().set_button("shoot", false);
    }
}

TEST_F(Look, ABlowFlashesTheScreenEdgesRedAndShakesTheViewForAMoment) {
    engine::World& w =
        world({camera({0, 2, -5}, {10, 0, 0}),
               ground(),
               {{"name", "Player"}, {"prefab", "Prefab/soldier"}, {"position", {0, 0.9, 0}}}});
    gameOn::life = 1;
    frames(1);
    auto red = [](Rgb c) { return c.r > c.g + 80 && c.r > c.b + 80; };
    auto edges_red = [&](const Frame& f) {
        int n = 0;
        for (int i = 0; i < 10; ++i) {
            n += red(f.at(8, f.h * i / 10));
            n += red(f.at(f.w - 9, f.h * i / 10));
            n += red(f.at(f.w * i / 10, f.h - 9));
        }
        return n;
    };
    const Frame calm = draw();
    EXPECT_EQ(edges_red(calm), 0);
    const vec3 cam_rest = w.main_camera()->local_position();

    gameOn::life = 0.9f;  // a zombie's blow
    frames(1);
    const Frame hurt = draw();
    EXPECT_GE(edges_red(hurt), 25) << "red all round the edges";
    EXPECT_FALSE(red(hurt.at(hurt.w / 2, hurt.h / 2))) << "the middle stays clear";
    EXPECT_NE(w.main_camera()->local_position(), cam_rest) << "the view jumps";

    frames(40);  // well past the flash and the shake
    EXPECT_EQ(edges_red(draw()), 0);
    EXPECT_EQ(w.main_camera()->local_position(), cam_rest) << "the view settles where it was";
}

TEST_F(Look, TheSunCastsShadowsTheDistanceFogsAndTheSkyDeepensUpward) {
    world({camera({0, 6, -10}, {12, 0, 0}),
           ground(),
           {{"name", "post"},
            {"position", {0, 1.5, 0}},
            {"scale", {1, 3, 1}},
            {"renderer", {{"mesh", "box"}, {"color", {0.5, 0.5, 0.45, 1}}}}},
           {{"name", "near"},
            {"position", {-4, 0.5, 0}},
            {"renderer", {{"mesh", "box"}, {"color", {0.1, 0.1, 0.1, 1}}}}},
           {{"name", "far"},
            {"position", {-3, 0.5, 150}},
            {"scale", {8, 8, 8}},
            {"renderer", {{"mesh", "box"}, {"color", {0.1, 0.1, 0.1, 1}}}}}});
    const Frame f = draw();
    // The light travels down, left and away: the post's shadow lies behind it to the left.
    const render::SceneRenderer defaults;
    const vec3 d = defaults.light_direction;
    const vec3 shade = vec3(0, 0, 0) + vec3(d.x, 0, d.z) * (1.5f / -d.y);  // from mid-height
    const vec3 lit_ground(-2.5f, 0, 1.5f);
    const Rgb in_shadow = f.at(int(screen(shade).x), int(screen(shade).y));
    const Rgb in_sun = f.at(int(screen(lit_ground).x), int(screen(lit_ground).y));
    EXPECT_LT(in_shadow.sum(), in_sun.sum() * 3 / 4) << "shadow on the ground";

    const glm::vec2 n = screen({-4, 1.0f, -0.2f}), fa = screen({-3, 4, 150});
    const Rgb near_box = f.at(int(n.x), int(n.y)), far_box = f.at(int(fa.x), int(fa.y));
    EXPECT_LT(near_box.sum(), 120) << "a dark box close by stays dark";
    EXPECT_GT(far_box.sum(), near_box.sum() + 200) << "the same box far off is lost in haze";

    const Rgb top = f.at(f.w / 2, f.h - 2);
    EXPECT_GT(top.b - top.r, 40) << "deep blue overhead";
    EXPECT_GT(top.b, top.g);
}

TEST_F(Look, WhatReachesIntoTheViewIsDrawnAndOnlyWhatLiesWhollyOutsideIsLeftOut) {
    const json red = {{"mesh", "box"}, {"color", {0.9, 0.1, 0.1, 1}}};
    world({camera({0, 2, -10}, {0, 0, 0}),
           // Its centre is well left of the view; its right end reaches into it.
           {{"name", "wide"}, {"position", {-14, 2, 0}}, {"scale", {20, 1, 1}}, {"renderer", red}},
           {{"name", "behind"}, {"position", {0, 2, -20}}, {"renderer", red}},
           {{"name", "above"}, {"position", {0, 60, 0}}, {"renderer", red}}});
    const Frame f = draw();
    const Rgb edge = f.at(2, int(screen({-5, 2, 0}).y));
    EXPECT_GT(edge.r, edge.g + 100) << "the wide box at the left edge";
    const render::RenderStats& s = gl().presenter.scene_stats();
    EXPECT_EQ(s.instances, 1);
    EXPECT_EQ(s.culled, 2);
}

TEST_F(Look, TheSunShinesWhereTheLightComesFromAndNotElsewhere) {
    // The light comes down from above, so the sun is high: looking up at it, then level away.
    const render::SceneRenderer defaults;
    const vec3 to_sun = -defaults.light_direction;
    const float pitch = -glm::degrees(std::asin(to_sun.y));
    const float yaw = glm::degrees(std::atan2(to_sun.x, to_sun.z));
    world(json::array({camera({0, 0, 0}, {pitch, yaw, 0})}));
    const Frame at_sun = draw();
    const Rgb disc = at_sun.at(at_sun.w / 2, at_sun.h / 2);
    EXPECT_GT(disc.sum(), 650) << "the sun's disc";

    world(json::array({camera({0, 0, 0}, {-20, yaw + 180, 0})}));
    const Frame away = draw();
    const Rgb sky = away.at(away.w / 2, away.h / 2);
    EXPECT_LT(sky.sum(), disc.sum() - 150);
    EXPECT_GT(sky.b, sky.r) << "plain blue sky";
}

// Pixels in a box around `c` (half side `r`) that pass `keep`.
template <class F>
int count_pixels(const Frame& f, glm::vec2 c, int r, F keep) {
    int n = 0;
    for (int y = int(c.y) - r; y <= int(c.y) + r; ++y)
        for (int x = int(c.x) - r; x <= int(c.x) + r; ++x) n += keep(f.at(x, y)) ? 1 : 0;
    return n;
}

TEST_F(Look, ABombBlastBurstsInFireAndSmokeAndLeavesAScorchThatFades) {
    engine::World& w = world({camera({0, 9, -9}, {45, 0, 0}), ground()});
    const glm::vec2 at = screen({0, 0, 0});
    auto fire = [](Rgb p) { return p.r > 220 && p.g > 90 && p.b < 140; };
    auto dark = [](Rgb p) { return p.sum() < 170; };
    const Frame before = draw();
    ASSERT_EQ(count_pixels(before, at, 20, dark), 0) << "a plain floor to start with";
    w.spawn("Prefab/Bom1", {0, 0.15f, 0}, {});
    frames(8);  // the flash is gone, the fire ball and the puffs are out
    const Frame burst = draw();
    EXPECT_GT(gl().presenter.scene_stats().particles, 10);
    EXPECT_GT(count_pixels(burst, at, 60, fire), 200) << "fire at the blast";
    frames(60 * 4);  // the smoke has cleared, the blast object is long gone
    const Frame after = draw();
    EXPECT_EQ(w.count("Bom1"), 0);
    EXPECT_GT(count_pixels(after, at, 20, dark), 300) << "a scorch on the floor";
    frames(60 * 7);
    EXPECT_EQ(count_pixels(draw(), at, 20, dark), 0) << "faded after some ten seconds";
    EXPECT_EQ(gl().presenter.scene_stats().particles, 0);
}

TEST_F(Look, EachPickUpGlowsInItsOwnColourFarOffAndStaysSmallerThanAZombie) {
    struct Case {
        const char* prefab;
        bool (*tint)(Rgb);
    };
    const Case cases[] = {
        {"Prefab/pick_life", [](Rgb p) { return p.r > p.g + 60 && p.r > p.b + 60; }},
        {"Prefab/pick_rifel", [](Rgb p) { return p.b > p.r + 60; }},
        {"Prefab/pick_pistol", [](Rgb p) { return p.r > 170 && p.g > 130 && p.b < p.g - 60; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        engine::World& w = world({camera({0, 3, -2}, {4, 0, 0}), ground()});
        engine::GameObject* pick = w.spawn(c.prefab, {0, 0, 30}, {});
        ASSERT_NE(pick, nullptr);
        frames(1);
        // The beam stands above the box, where nothing else is, and reads 30 m off.
        const Frame f = draw();
        const glm::vec2 beam = screen({0, 1.4f, 30});
        EXPECT_GT(count_pixels(f, beam, 6, c.tint), 12) << "a beam in its colour";
        // Drawn no higher than knee to waist: every drawn part below 0.6 of a zombie's 1.9 m,
        // the beam aside.
        for (engine::GameObject* part : pick->children()) {
            if (!part->renderer() || part->name() == "fx_beam") continue;
            EXPECT_LE(part->position().y + part->lossy_scale().y * 0.5f, 1.15f) << part->name();
        }
    }
}

TEST_F(Look, TheFinishStandsAsATallLightAndAnEdgeArrowPointsToItWhenOutOfView) {
    engine::World& w = world({camera({0, 2, -10}, {0, 0, 0}), ground()});
    w.spawn("Prefab/finish", {0, 0, 30}, {});
    frames(1);
    auto teal = [](Rgb p) { return p.g > p.b && p.g > p.r + 40; };  // the sky is bluer
    const Frame ahead = draw();
    EXPECT_GT(count_pixels(ahead, screen({0, 8, 30}), 4, teal), 10) << "the column high up";
    EXPECT_FALSE(gl().presenter.scene_stats().beacon_arrow);

    // Turned to the right: the finish is off the left edge, and so is the arrow.
    w.main_camera()->set_euler({0, 90, 0});
    const Frame away = draw();
    EXPECT_TRUE(gl().presenter.scene_stats().beacon_arrow);
    const int left = count_pixels(away, {away.w * 0.1f, away.h * 0.5f}, away.h / 8, teal);
    const int right = count_pixels(away, {away.w * 0.9f, away.h * 0.5f}, away.h / 8, teal);
    EXPECT_GT(left, 100) << "the arrow at the left edge";
    EXPECT_EQ(right, 0);
}

TEST_F(Look, ADeadZombieSinksIntoTheFloorOnceRemovedAndIsGone) {
    engine::World& w = world({camera({0, 1.5f, -4}, {5, 0, 0}), ground()});
    const Frame empty = draw();
    engine::GameObject* z = w.spawn("Prefab/zombie", {0, 0, 0}, {});
    frames(1);
    const glm::vec2 head = screen({0, 1.75f, 0}), shin = screen({0, 0.3f, 0});
    // Pixels that differ from the empty street.
    auto figure = [&](const Frame& f, glm::vec2 c) {
        int n = 0;
        for (int y = int(c.y) - 12; y <= int(c.y) + 12; ++y)
            for (int x = int(c.x) - 12; x <= int(c.x) + 12; ++x) {
                const Rgb a = f.at(x, y), b = empty.at(x, y);
                n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40;
            }
        return n;
    };
    ASSERT_GT(figure(draw(), head), 100) << "the zombie stands";
    z->set_name("dead");
    draw();
    w.destroy(*z);
    frames(1);
    ASSERT_EQ(w.count("dead"), 0);
    const Frame gone_now = draw();
    EXPECT_GT(figure(gone_now, head), 100) << "still drawn as it starts to sink";
    frames(48);  // 0.8 s: the head is down at the waist, the body where the shins were
    const Frame sinking = draw();
    EXPECT_LT(figure(sinking, head), figure(gone_now, head) / 2);
    EXPECT_GT(figure(sinking, shin), 20);
    frames(60);
    EXPECT_LT(figure(draw(), shin), 5) << "sunk away";
    EXPECT_EQ(gl().presenter.scene_stats().particles, 0);
}

TEST_F(Look, ARimLightPartsAZombieFromADarkFloor) {
    // Night: a dark floor and little light, the zombie seen from behind a little above; the
    // same frame drawn with the zombie's rim and without it.
    engine::World& w = world({camera({0, 1.6f, -3}, {10, 0, 0}), ground()});
    engine::GameObject* z = w.spawn("Prefab/zombie", {0, 0, 0}, {});
    frames(1);
    std::vector<engine::Renderer*> parts;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        if (o.renderer() && o.renderer()->rim > 0) parts.push_back(o.renderer());
        for (engine::GameObject* c : o.children()) walk(*c);
    };
    walk(*z);
    ASSERT_GT(parts.size(), 8u) << "the body's parts carry the rim";
    gl().presenter.scene().light_color = vec3(0.15f);
    auto brightness = [&] {
        const Frame f = draw();
        long sum = 0;
        const glm::vec2 c = screen({0, 1.1f, 0});
        for (int y = int(c.y) - 80; y <= int(c.y) + 80; ++y)
            for (int x = int(c.x) - 80; x <= int(c.x) + 80; ++x) sum += f.at(x, y).sum();
        return sum;
    };
    const long lit = brightness();
    for (engine::Renderer* r : parts) r->rim = 0;
    const long plain = brightness();
    gl().presenter.scene().light_color = render::SceneRenderer().light_color;
    EXPECT_GT(lit, plain + plain / 20) << "the edge adds light where the figure turns away";
}

// Lesser details keep the mesh's size and shape and only lose segments.
TEST(Meshes, LesserDetailsKeepTheSizeWithFewerTriangles) {
    using render::Detail;
    using render::MeshKind;
    for (int k = 0; k < int(MeshKind::Count); ++k) {
        const auto kind = MeshKind(k);
        SCOPED_TRACE("mesh kind " + std::to_string(k));
        std::size_t previous = 0;
        for (Detail d : {Detail::Full, Detail::Coarse, Detail::Tiny}) {
            const render::MeshData m = render::make_mesh(kind, d);
            ASSERT_FALSE(m.indices.empty());
            vec3 reach(0);
            for (const render::Vertex& v : m.vertices) {
                reach = glm::max(reach, glm::abs(v.position));
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            }
            for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
            // Never past the stated size, and round outlines only a little inside it.
            const vec3 half = render::mesh_half_extent(kind);
            for (int a = 0; a < 3; ++a) {
                EXPECT_LE(reach[a], half[a] + 1e-4f);
                EXPECT_GE(reach[a], half[a] * 0.85f);
            }
            if (d != Detail::Full) {
                if (render::is_round(kind))
                    EXPECT_LT(m.indices.size(), previous);
                else
                    EXPECT_EQ(m.indices.size(), previous);
            }
            previous = m.indices.size();
        }
    }
}

}  // namespace

#endif
