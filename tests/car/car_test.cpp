// The car's per-frame step: the two pedals and the screen halves, the ramp to top speed, coasting
// to a stop, tilt steering, the ground flag, crashes by the two rays, hits, death and countdown.
#include <gtest/gtest.h>

#include <optional>

#include "fixture.h"

using namespace cartest;

TEST_F(CarTest, ScreenHalvesPickThePedal) {
    struct Case {
        const char* what;
        float screen_w;
        bool held;
        float x;
        float speed;  // after one frame from rest
    } cases[] = {
        {"left half", 1280, true, 100, 0.15625f},
        {"right half", 1280, true, 1000, -0.15625f},
        {"exactly the middle coasts", 1280, true, 640, 0},
        {"lifted finger coasts", 1280, false, 100, 0},
        // An odd width halves in whole pixels: the middle is 640, not 640.5.
        {"odd width, right of 640", 1281, true, 640.5f, -0.15625f},
        {"odd width, left of 640", 1281, true, 639.5f, 0.15625f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        input().set_screen({k.screen_w, 720});
        make_car();
        input().set_pointer(k.held, {k.x, 300});
        run(1);
        EXPECT_EQ(car->screenwidth, 640);
        EXPECT_EQ(car->speed, k.speed);
        // The engine sound goes with either pedal, one each pressed frame.
        const std::size_t sounds = k.speed != 0 ? 1 : 0;
        EXPECT_EQ(w().count("engin"), sounds);
        run(1);
        EXPECT_EQ(w().count("engin"), 2 * sounds);
        if (sounds) {
            GameObject* e = w().find("engin");
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->position(), car_obj->position());
        }
    }
    EXPECT_TRUE(w().screen_never_sleeps);
}

TEST_F(CarTest, PedalsRampToFifteenInThreeSecondsAndHoldThere) {
    make_car();
    pedal(1);
    struct Row {
        int frames;  // pressed frames so far, 1/32 s each
        float speed;
    } rows[] = {{1, 0.15625f}, {95, 14.84375f}, {96, 15}, {97, 15}, {200, 15}};
    int done = 0;
    for (const Row& r : rows) {
        run(r.frames - done);
        done = r.frames;
        SCOPED_TRACE(r.frames);
        EXPECT_EQ(car->speed, r.speed);
    }
    // Backward the same way down to -15, through 0.
    pedal(-1);
    run(192);
    EXPECT_EQ(car->speed, -15);
    run(5);
    EXPECT_EQ(car->speed, -15);

    // At 0.02 s a frame the last step lands just past 15, and growth stops there.
    fresh();
    make_car();
    pedal(1);
    int frames = 0;
    while (car->speed < 15 && frames < 400) {
        run(1, kStep);
        ++frames;
    }
    EXPECT_NEAR(frames, 150, 1);
    const float top = car->speed;
    EXPECT_LT(top, 15 + 5 * kStep);
    run(50, kStep);
    EXPECT_EQ(car->speed, top);
}

TEST_F(CarTest, CoastingStopsStrictlyInsideNineTenths) {
    const float step = 5 * kExact;
    ASSERT_EQ((0.9f + step) - step, 0.9f);  // the rows below step onto exactly ±0.9
    struct Case {
        const char* what;
        float from;
        float after;       // one coasting frame
        float after_next;  // and another
    } cases[] = {
        {"steps onto 0.9", 0.9f + step, 0.9f, 0},
        {"steps onto -0.9", -(0.9f + step), -0.9f, 0},
        {"steps just inside", 0.85f + step, 0, 0},
        {"small forward overshoots and stops", 0.05f, 0, 0},
        {"small backward", -0.05f, 0, 0},
        {"fast", 3, 3 - step, 3 - 2 * step},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        make_car();
        run(1);
        car->speed = k.from;
        run(1);
        EXPECT_EQ(car->speed, k.after);
        run(1);
        EXPECT_EQ(car->speed, k.after_next);
    }
}

TEST_F(CarTest, TiltSteersWhenMovingEitherWay) {
    const float turn = 0.5f * 70 * kExact;
    struct Case {
        float speed;
        float tilt;  // sideways acceleration in g
        float yaw;   // degrees after one frame
    } cases[] = {
        {0, 0.5f, 0}, {6, 0.5f, turn}, {-6, 0.5f, turn}, {6, -0.5f, -turn}, {0.01f, 1, 2 * turn},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << k.speed << " tilt " << k.tilt);
        fresh();
        make_car();
        run(1);
        car->speed = k.speed;
        input().set_acceleration({k.tilt, 0, -1});
        run(1);
        EXPECT_NEAR(yaw(*car_obj), k.yaw, 1e-4f);
        EXPECT_EQ(car_obj->euler().z, 0) << "never any roll";
    }
}

TEST_F(CarTest, GroundRayDecidesDrivingOrFalling) {
    struct Case {
        const char* what;
        const char* under;  // tag of the volume under the car, or none
        bool was_on_ground;
        bool gro;
        bool driven;  // velocity follows the speed; otherwise falls keeping its sideways motion
    } cases[] = {
        {"ground", "ground", false, true, true},
        {"nothing", nullptr, true, false, false},
        {"other volume, drove onto it", "Untagged", true, true, true},
        {"other volume, fell onto it", "Untagged", false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        if (k.under) ground(k.under);
        make_car(false);
        run(1);
        car->gro = k.was_on_ground;
        car->speed = 4;
        body().set_velocity({3, 0, 2});
        pedal(1);  // the throttle still works in the air
        run(1);
        EXPECT_EQ(car->gro, k.gro);
        EXPECT_EQ(car->speed, 4 + 5 * kExact);
        if (k.driven)
            EXPECT_EQ(body().velocity(), vec3(0, 0, 4)) << "forward × the speed before the pedal";
        else
            EXPECT_EQ(body().velocity(), vec3(3, -20, 2));
    }
}

TEST_F(CarTest, WallsCrashOnceByTheFirstRayThatTouches) {
    struct Case {
        const char* what;
        const char* front;  // tag of a box 1.5 ahead, or none
        const char* back;   // tag of a box 1.5 behind, or none
        bool crash;
        float speed;  // after the crash frame, coasting from 4
        float at_z;   // where the effects go: the struck face
    } cases[] = {
        {"wall in front", "wall", nullptr, true, 0, 1.5f},
        {"ground in front", "ground", nullptr, true, 0, 1.5f},
        {"other box in front", "Untagged", nullptr, false, 4 - 5 * kExact, 0},
        {"wall behind keeps the speed", nullptr, "wall", true, 4 - 5 * kExact, -1.5f},
        {"walls both ways: only the back counts", "wall", "wall", true, 4 - 5 * kExact, -1.5f},
        {"other box behind hides the wall in front", "wall", "Untagged", false, 4 - 5 * kExact, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        make_car();
        run(1);
        car->hurtOn = true;  // keep it in place: the rays are what is tested here
        car->speed = 4;
        if (k.front) box(k.front, {0, 0, 2}, {4, 2, 1});
        if (k.back) box(k.back, {0, 0, -2}, {4, 2, 1});
        run(1);
        const float life = k.crash ? 1 - 0.05f : 1;
        EXPECT_EQ(gameOn::life, life);
        EXPECT_EQ(car->speed, k.speed);
        ASSERT_EQ(w().count("smoke"), k.crash ? 1u : 0u);
        ASSERT_EQ(w().count("blast2"), k.crash ? 1u : 0u);
        if (k.crash) {
            EXPECT_EQ(w().find("smoke")->position(), vec3(0, 0, k.at_z));
            EXPECT_EQ(w().find("blast2")->position(), vec3(0, 0, k.at_z));
        }
        // Pressing on against it does not crash again.
        pedal(1);
        run(20);
        EXPECT_EQ(gameOn::life, life);
        EXPECT_EQ(w().count("smoke"), k.crash ? 1u : 0u);
    }
}

TEST_F(CarTest, ACrashNeedsAClearFrameBeforeTheNext) {
    make_car();
    run(1);
    car->hurtOn = true;
    GameObject* wall = &box("wall", {0, 0, 2}, {4, 2, 1});
    run(12);
    EXPECT_EQ(car->tim, 10) << "the counter stops at 10";
    EXPECT_EQ(gameOn::life, 1 - 0.05f);
    w().destroy(*wall);
    run(2);  // gone at the end of the first
    EXPECT_EQ(car->tim, 0);
    // Effects point the way the struck object is turned.
    wall = &box("wall", {0, 0, 2}, {4, 2, 1});
    wall->set_euler({0, 0, 30});
    run(1);
    EXPECT_EQ(gameOn::life, 1 - 0.05f - 0.05f);
    EXPECT_EQ(w().count("smoke"), 2u);
    GameObject* latest = nullptr;
    for (const auto& o : w().objects())
        if (o->name() == "smoke") latest = o.get();
    EXPECT_NEAR(latest->euler().z, 30, 1e-3f);

    // With no life left a crash still smokes but takes nothing.
    w().destroy(*wall);
    run(2);
    gameOn::life = 0;
    gameOn::gameStart = false;  // stopped, so the car does not die here
    box("wall", {0, 0, -2}, {4, 2, 1});
    run(1);
    EXPECT_EQ(gameOn::life, 0);
    EXPECT_EQ(w().count("smoke"), 3u);
}

TEST_F(CarTest, StoppedCarOnlyFallsCastsAndLevels) {
    struct Case {
        const char* what;
        bool gameon, gameStart, gamePause;
    } cases[] = {
        {"not started", true, false, false},
        {"paused", true, true, true},
        {"level over", false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        gameOn::gameon = k.gameon;
        gameOn::gameStart = k.gameStart;
        gameOn::gamePause = k.gamePause;
        make_car();
        car_obj->set_euler({10, 30, 25});
        box("wall", {0, 0, -2}, {4, 2, 1});
        pedal(1);
        input().set_acceleration({1, 0, 0});
        run(1);
        car->speed = 3;
        run(3);
        EXPECT_EQ(car->speed, 3) << "no pedal, no coasting";
        EXPECT_EQ(w().count("engin"), 0u);
        EXPECT_EQ(car_obj->name(), "car");
        EXPECT_NEAR(car_obj->euler().x, 10, 1e-4f);
        EXPECT_NEAR(car_obj->euler().y, 30, 1e-4f) << "no steering";
        EXPECT_EQ(car_obj->euler().z, 0) << "the roll still goes";
        EXPECT_EQ(gameOn::life, 1 - 0.05f) << "crashes still cost life";
    }
}

TEST_F(CarTest, BlowsAndAcidTakeLifeOncePerEntryWhileAlive) {
    struct Case {
        const char* tag;
        float life, after;
    } cases[] = {
        {"ehit", 1, 1 - 0.1f},  {"ehit1", 1, 1 - 0.1f},        {"acid", 1, 1 - 0.01f},
        {"phit", 1, 1},         {"ehit", 0.05f, 0.05f - 0.1f}, {"ehit", 0, 0},
        {"acid", -0.1f, -0.1f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.tag << " at " << k.life);
        fresh();
        gameOn::gameStart = false;  // hits count whatever the game is doing
        make_car();
        run(1);
        gameOn::life = k.life;
        box(k.tag, vec3(0), {1, 1, 1}, true);
        run(5);  // one entry, then staying inside
        EXPECT_EQ(gameOn::life, k.after);
    }
}

TEST_F(CarTest, DeathBlowsUpOnceKeepsTheNameAndCountsDown) {
    struct Case {
        float speed;
        float after;
    } cases[] = {{10, 10 - 5 * kExact}, {-6, 0}, {0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.speed);
        fresh();
        make_car();
        run(1);
        EXPECT_EQ(car_obj->name(), "Player");
        car->speed = k.speed;
        gameOn::life = 0;
        run(1);  // the death frame
        EXPECT_TRUE(gameOn::re_chance);
        EXPECT_EQ(car->speed, k.after);
        EXPECT_EQ(car->timC, 1);
        EXPECT_EQ(w().count("Bom1"), 1u);
        EXPECT_EQ(w().find("Bom1")->position(), car_obj->position());
        EXPECT_EQ(car_obj->name(), "Player");
        EXPECT_EQ(gameOn::hurt_tim, 5 - kExact) << "the countdown runs in the death frame too";
    }

    // The countdown runs on while paused, and ends the game in the 160th frame of 1/32 s.
    int frames = 1;
    gameOn::gamePause = true;
    while (!gameOn::gameOver && frames < 400) {
        run(1);
        ++frames;
    }
    EXPECT_EQ(frames, 160);
    EXPECT_EQ(gameOn::hurt_tim, 0);
    EXPECT_FALSE(gameOn::re_chance);
    // Until the game state closes the level, play may still look live: no second explosion.
    gameOn::gamePause = false;
    run(5);
    EXPECT_EQ(w().count("Bom1"), 1u);
    EXPECT_EQ(car_obj->name(), "Player");

    // Revived: driving resumes with the speed left at death; a second death blows up again.
    fresh();
    make_car();
    run(1);
    car->speed = 8;
    gameOn::life = 0;
    run(1);
    const float left = car->speed;
    gameOn::life = 1;
    gameOn::re_chance = false;
    gameOn::hurt_tim = 5;
    pedal(1);
    run(1);
    EXPECT_EQ(car->timC, 0);
    EXPECT_EQ(car->speed, left + 5 * kExact);
    EXPECT_EQ(body().velocity(), vec3(0, 0, left));
    gameOn::life = -0.1f;
    run(1);
    EXPECT_EQ(w().count("Bom1"), 2u);
}
