// The camera rigs, the stick points, the wall probe and the leveller.
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/player/caam.h"
#include "game/player/caam1.h"
#include "game/player/cam.h"
#include "game/player/cam_ray.h"
#include "game/player/campos.h"
#include "game/player/joy_pos2.h"
#include "game/player/newjoy.h"

using namespace playertest;
using game::cam_ray;
using game::gameOn;

namespace {

struct CameraTest : PlayerTest {
    GameObject& player(vec3 at, float yaw = 0) {
        GameObject& p = w().create("Player");
        p.set_position(at);
        p.set_euler({0, yaw, 0});
        return p;
    }
    void fresh() {
        world_.reset();
        engine::Registry::instance().reset_statics();
        running_play();
    }
};

struct Caam1Rig {
    GameObject *root, *roll, *lok;
    game::caam1* c;
    float pitch() const { return roll->local_euler().x; }
};

Caam1Rig make_caam1(engine::World& w) {
    Caam1Rig r;
    r.root = &w.create("rig");
    r.roll = &w.create("camroll", r.root);
    r.lok = &w.create("camlok", r.roll);
    r.c = &r.root->add<game::caam1>();
    r.c->camroll = r.roll->ref();
    r.c->camlok = r.lok->ref();
    r.c->dir = true;
    return r;
}

}  // namespace

TEST_F(CameraTest, CaamStepsPitchByThreeAndStopsPastItsLimits) {
    struct Case {
        float from, stick;
        int frames;
        float to;
    } cases[] = {
        {39, 1, 1, 42},    {39, 1, 4, 42},      // past 40 once, then no further
        {25, 1, 6, 40},    {11, -1, 3, 8},      // 25 → 40 in five steps; 11 → 8
        {25, 0.1f, 3, 25}, {25, -0.1f, 3, 25},  // dead zone
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " stick " << k.stick);
        fresh();
        player({4, 0, 2}, 30);
        GameObject& rig = w().create("rig");
        GameObject& roll = w().create("camroll", &rig);
        game::caam& c = rig.add<game::caam>();
        c.camroll = roll.ref();
        c.dir = true;
        run(1);
        ASSERT_EQ(roll.local_euler().x, 25);  // start
        roll.set_local_euler({k.from, 0, 0});
        input().set_axis("JOYYm", k.stick);
        run(k.frames);
        EXPECT_EQ(roll.local_euler().x, k.to);
        EXPECT_EQ(rig.position(), vec3(4, 0, 2));
        EXPECT_NEAR(rig.euler().y, 30, 1e-4f);
    }
}

TEST_F(CameraTest, CaamWithoutPlayerStaysPut) {
    GameObject& rig = w().create("rig");
    rig.set_position({1, 2, 3});
    GameObject& roll = w().create("camroll", &rig);
    rig.add<game::caam>().camroll = roll.ref();
    input().set_axis("JOYYm", 1);
    run(3);
    EXPECT_EQ(rig.position(), vec3(1, 2, 3));
    EXPECT_EQ(roll.local_euler().x, 25);
}

TEST_F(CameraTest, Caam1SettlesOnlyOnceThreeSecondsHavePassed) {
    player({0, 0, 0});
    Caam1Rig r = make_caam1(w());
    cam_ray::wall_hit = true;
    run(16, kExact);  // half a second at a wall: +1 degree a frame, +2 units a second
    EXPECT_EQ(r.pitch(), 5 + 16);
    EXPECT_EQ(r.c->pos_z, 4);
    cam_ray::wall_hit = false;
    struct Row {
        int frames;  // frames since the wall
        float pitch, pos_z;
    } rows[] = {
        {93, 21, 4},        // 2.9 s: unchanged
        {96, 21, 4},        // exactly 3 s: not yet past
        {97, 20, 3.9375f},  // first frame past 3 s
        {112, 5, 3},        // back to the free arm: length 3 after 16 frames
        {150, 5, 3},
    };
    int done = 0;
    for (const Row& k : rows) {
        run(k.frames - done, kExact);
        done = k.frames;
        SCOPED_TRACE(k.frames);
        EXPECT_EQ(r.pitch(), k.pitch);
        EXPECT_EQ(r.c->pos_z, k.pos_z);
    }
    EXPECT_EQ(r.lok->local_position(), vec3(0, 0, -3));
}

TEST_F(CameraTest, Caam1ArmGrowsToSixOrToFiveWithTheStickForward) {
    for (float stick : {0.0f, 1.0f}) {
        SCOPED_TRACE(stick);
        fresh();
        player({0, 0, 0});
        Caam1Rig r = make_caam1(w());
        cam_ray::wall_hit = true;
        input().set_axis("JOYYm", stick);
        float longest = 0;
        for (int f = 0; f < 80; ++f) {
            run(1, kExact);
            longest = std::max(longest, r.c->pos_z);
        }
        const float cap = stick > 0 ? 5 : 6;
        EXPECT_EQ(longest, cap);
        EXPECT_EQ(r.c->pos_z, cap);
        EXPECT_EQ(r.pitch(), 85);  // 5 + 80 frames, still below 90
        EXPECT_EQ(r.lok->local_position(), vec3(0, 0, -cap));
    }
}

TEST_F(CameraTest, Caam1PitchStopsAtNinetyAndFollowsWithoutDir) {
    GameObject& p = player({3, 0, 0});
    Caam1Rig r = make_caam1(w());
    r.c->dir = false;
    cam_ray::wall_hit = true;
    run(100);
    EXPECT_EQ(r.pitch(), 90);
    EXPECT_EQ(r.root->position(), p.position());
    // Without `dir` the camera end turns toward the player instead of the rig turning.
    const vec3 to_player = glm::normalize(p.position() - r.lok->position());
    EXPECT_NEAR(glm::dot(r.lok->forward(), to_player), 1, 1e-4f);

    // No player: only the arm length is applied.
    p.set_name("Dead");
    r.root->set_position({9, 9, 9});
    r.c->pos_z = 4.5f;
    run(1);
    EXPECT_EQ(r.root->position(), vec3(9, 9, 9));
    EXPECT_EQ(r.lok->local_position(), vec3(0, 0, -4.5f));
    EXPECT_EQ(r.c->pos_z, 4.5f) << "the wall rules wait for the player";
}

TEST_F(CameraTest, NewjoyPlacesTheStickPointAndCentresItDuringTheSecondChance) {
    GameObject& p = player({2, 0, 5});
    GameObject& frame = w().create("CAm");
    frame.set_euler({0, 90, 0});
    GameObject& holder = w().create("stick");
    GameObject& point = w().create("joyB", &holder);
    holder.add<game::newjoy>().joyB = point.ref();
    input().set_axis("joyX", 0.3f);
    input().set_axis("joyY", 0.4f);
    run(1);
    EXPECT_EQ(holder.position(), p.position());
    EXPECT_EQ(point.local_position(), vec3(0.3f, 0, 0.4f));
    // Turned into the frame of "CAm": forward on the stick is +X in the world.
    EXPECT_NEAR(point.position().x, 2.4f, 1e-5f);
    EXPECT_NEAR(point.position().z, 4.7f, 1e-5f);
    EXPECT_NEAR(glm::distance(point.position(), p.position()), 0.5f, 1e-6f);

    // Second chance: centred on the holder whatever the stick reads, and the player is gone.
    gameOn::re_chance = true;
    p.set_name("Dead");
    p.set_position({7, 0, 7});
    run(2);
    EXPECT_EQ(point.position(), holder.position());
    EXPECT_EQ(holder.position(), vec3(2, 0, 5));

    // Revived: the first running frame follows the stick again.
    gameOn::re_chance = false;
    p.set_name("Player");
    run(1);
    EXPECT_EQ(holder.position(), vec3(7, 0, 7));
    EXPECT_EQ(point.local_position(), vec3(0.3f, 0, 0.4f));

    // Paused: the point stays where it was.
    gameOn::gamePause = true;
    input().set_axis("joyX", -1);
    p.set_position({0, 0, 0});
    run(1);
    EXPECT_EQ(holder.position(), vec3(7, 0, 7));
    EXPECT_EQ(point.local_position(), vec3(0.3f, 0, 0.4f));

    // No "CAm": the previous rotation is kept; no "Player": the point is still placed.
    gameOn::gamePause = false;
    w().destroy(frame);
    p.set_name("Dead");
    run(1);
    EXPECT_NEAR(holder.euler().y, 90, 1e-4f);
    EXPECT_EQ(holder.position(), vec3(7, 0, 7));
    EXPECT_EQ(point.local_position(), vec3(-1, 0, 0.4f));
}

TEST_F(CameraTest, JoyPos2FollowsWhateverTheGameState) {
    gameOn::gameon = false;
    GameObject& p = player({1, 0, 1});
    GameObject& holder = w().create("stick");
    holder.set_euler({0, 180, 0});
    GameObject& point = w().create("joyB", &holder);
    game::joy_pos2& j = holder.add<game::joy_pos2>();
    j.player = p.ref();
    j.joy_pos = point.ref();
    input().set_axis("joyX", 0.6f);
    input().set_axis("joyY", 0.8f);
    run(1);
    EXPECT_EQ(holder.position(), vec3(1, 0, 1));
    EXPECT_EQ(point.local_position(), vec3(0.6f, 0, 0.8f));
    EXPECT_NEAR(point.position().z, 0.2f, 1e-5f);  // in its own (turned) orientation
    EXPECT_NEAR(game::joy_pos2::distjoy, 1, 1e-6f);
}

TEST_F(CameraTest, CamposEasesOntoThePlayerAndTiltsByFrames) {
    GameObject& p = player({10, 0, 0}, 45);
    GameObject& rig = w().create("rig");
    GameObject& tilt = w().create("cam", &rig);
    game::campos& c = rig.add<game::campos>();
    c.Player = p.ref();
    c.cam = tilt.ref();
    run(1);  // game clock 0.02 s: 0.2 % of the way
    EXPECT_NEAR(rig.position().x, 10 * 0.002f, 1e-5f);
    EXPECT_NEAR(rig.euler().y, 45, 1e-4f);
    run(499);  // ten seconds of play: on the player every frame
    EXPECT_EQ(rig.position(), p.position());

    struct Row {
        float stick;
        int frames;
        float rollA;
    } rows[] = {{0.1f, 5, 0}, {1, 60, 50}, {-0.1f, 5, 50}, {-1, 100, -25}};
    for (const Row& k : rows) {
        SCOPED_TRACE(k.stick);
        input().set_axis("camY", k.stick);
        run(k.frames);
        EXPECT_EQ(c.rollA, k.rollA);
    }
    // 50 frames up at -20 °/s and 75 down at +30 °/s, 0.02 s each.
    EXPECT_NEAR(tilt.local_euler().x, 50 * -20 * kStep + 75 * 30 * kStep, 1e-3f);
}

TEST_F(CameraTest, CamKeepsOnlyThePitch) {
    GameObject& o = w().create("level");
    o.set_euler({20, 70, 10});
    w().create("holder").add<game::cam>().pos = o.ref();
    run(1);
    EXPECT_NEAR(o.euler().x, 20, 1e-3f);
    EXPECT_NEAR(o.euler().y, 0, 1e-3f);
    EXPECT_NEAR(o.euler().z, 0, 1e-3f);
}

TEST_F(CameraTest, WallProbeIsSetWhileInsideAWallAndClearedOnLeaving) {
    GameObject& wall = w().create("wall");
    wall.set_tag("wall");
    wall.set_position({0, 0, 10});
    wall.add_collider().size = vec3(4, 4, 1);
    GameObject& other = w().create("crate");
    other.set_position({0, 0, -10});
    other.add_collider().size = vec3(4, 4, 1);

    GameObject& probe = w().create("camlok");
    probe.add_body().set_kinematic(true);
    engine::Collider& sphere = probe.add_collider();
    sphere.shape = engine::Shape::Sphere;
    sphere.radius = 0.3f;
    sphere.set_trigger(true);
    probe.add<cam_ray>();

    struct Step {
        vec3 at;
        bool wall_hit;
    } steps[] = {
        {{0, 0, 0}, false},    // in the open
        {{0, 0, -10}, false},  // inside a volume that is no wall
        {{0, 0, 10}, true},    // inside the wall
        {{0, 0, 10}, true},    // staying
        {{0, 0, 0}, false},    // left it
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.at.z);
        probe.set_position(s.at);
        run(2);
        EXPECT_EQ(cam_ray::wall_hit, s.wall_hit);
    }
    // Its forward ray of length 3 reaches the wall's face from 2.5 away.
    probe.set_position({0, 0, 7});
    run(1);
    ASSERT_TRUE(probe.get<cam_ray>()->fhit.has_value());
    EXPECT_NEAR(probe.get<cam_ray>()->fhit->distance, 2.5f, 1e-4f);
}
