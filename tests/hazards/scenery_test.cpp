// Scenery motion: a texture that scrolls with the game clock and a spinning object, both frozen
// with time; and the marker class that does nothing.
#include <gtest/gtest.h>

#include "engine/scene/parts.h"
#include "fixture.h"
#include "game/enemies/l_pos.h"
#include "game/enemies/offetroll.h"
#include "game/enemies/roll1.h"

using namespace hazardtest;

TEST_F(HazardTest, TextureOffsetFollowsTheClockAndStandsStillWithIt) {
    struct Case {
        float sx, sy;
        int frames;  // of 0.25 s
        engine::vec2 offset;
    } cases[] = {
        {0.5f, 0, 16, {2, 0}},  // four seconds: looks the same as (0, 0) on a repeating texture
        {0, -0.25f, 8, {0, -0.5f}},
        {1.5f, 2, 2, {0.75f, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sx);
        fresh();
        GameObject& o = w().create("river");
        o.add_renderer();
        auto& roll = o.add<game::offetroll>();
        roll.speedx = k.sx;
        roll.speedy = k.sy;
        GameObject& other = w().create("bank");
        other.add_renderer();
        run(k.frames, 0.25f);
        EXPECT_EQ(o.renderer()->texture_offset, k.offset);
        EXPECT_EQ(other.renderer()->texture_offset, engine::vec2(0, 0));  // its own material only

        w().time().time_scale = 0;
        run(10, 0.25f);
        EXPECT_EQ(o.renderer()->texture_offset, k.offset);

        // A function of the clock, not a running sum: a new speed applies to all the time gone.
        w().time().time_scale = 1;
        roll.speedx *= 2;
        roll.speedy *= 2;
        run(1, 0.25f);
        const float t = w().time().time;
        EXPECT_EQ(o.renderer()->texture_offset, engine::vec2(roll.speedx * t, roll.speedy * t));
    }
}

TEST_F(HazardTest, SpinTurnsAboutTheObjectsOwnAxesAtItsRate) {
    struct Case {
        vec3 dir;
        vec3 start;  // Euler degrees
        int frames;  // of 0.25 s
        vec3 forward;
    } cases[] = {
        {{0, 90, 0}, {0, 0, 0}, 4, {1, 0, 0}},  // a quarter turn a second
        {{0, 90, 0}, {0, 0, 0}, 8, {0, 0, -1}},
        {{0, 0, 90}, {0, 0, 0}, 4, {0, 0, 1}},   // a roll keeps it facing ahead
        {{0, 90, 0}, {0, 0, 90}, 4, {0, 1, 0}},  // toward its own right, rolled to point up
        {{-90, 0, 0}, {0, 0, 0}, 4, {0, 1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dir.x << " " << k.dir.y << " " << k.dir.z);
        fresh();
        GameObject& o = w().create("fan");
        o.set_euler(k.start);
        o.add<game::roll1>().dir = k.dir;
        run(k.frames, 0.25f);
        const vec3 f = o.forward();
        EXPECT_NEAR(f.x, k.forward.x, 1e-4f);
        EXPECT_NEAR(f.y, k.forward.y, 1e-4f);
        EXPECT_NEAR(f.z, k.forward.z, 1e-4f);

        w().time().time_scale = 0;
        const engine::quat q = o.rotation();
        run(10, 0.25f);
        EXPECT_EQ(o.rotation(), q);
    }
}

TEST_F(HazardTest, SceneryClassesLoadFromContent) {
    content->add_scene(
        "s",
        {{"objects",
          {{{"name", "river"},
            {"renderer", {{"mesh", "plane"}}},
            {"components",
             {{{"type", "offetroll"}, {"fields", {{"speedx", 0.5}, {"speedy", 0.25}}}}}}},
           {{"name", "fan"},
            {"components",
             {{{"type", "roll1"}, {"fields", {{"dir", {0, 90, 0}}}}}, {{"type", "l_pos"}}}}}}}});
    w().load_scene_now("s");
    run(4, 0.25f);
    EXPECT_EQ(w().find("river")->renderer()->texture_offset, engine::vec2(0.5f, 0.25f));
    EXPECT_NEAR(w().find("fan")->euler().y, 90, 1e-3f);
    EXPECT_NE(w().find("fan")->get<game::l_pos>(), nullptr);
}
