// The car template from content, driven in a small walled yard through the engine and its
// physics: a finger on one half of the screen, the phone's tilt, and a wall straight ahead.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"

using namespace cartest;

namespace {

nlohmann::json block(const char* name, const char* tag, vec3 at, vec3 size) {
    return {{"name", name},
            {"tag", tag},
            {"position", {at.x, at.y, at.z}},
            {"colliders", {{{"shape", "box"}, {"size", {size.x, size.y, size.z}}}}}};
}

}  // namespace

TEST(CarTemplate, DrivesSteersByTiltAndPaysForTheWall) {
    engine::Registry::instance().reset_statics();
    running_play();
    auto content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    for (const char* path : {"Prefab/car", "Prefab/cars/engin", "Prefab/smoke", "Prefab/blast2"})
        ASSERT_NE(content->prefab(path), nullptr) << path;
    // Floor top at 0; a wall across the road 40 ahead.
    content->add_scene("yard", {{"objects",
                                 {block("floor", "ground", {0, -0.5f, 0}, {200, 1, 200}),
                                  block("wall", "wall", {0, 1.5f, 40}, {60, 3, 1})}}});
    engine::World w(content);
    w.load_scene_now("yard");
    w.input().set_screen({1280, 720});
    GameObject* car = w.spawn("Prefab/car", {0, 0.45f, 0}, engine::quat(1, 0, 0, 0));
    ASSERT_NE(car, nullptr);
    auto* c = car->get<game::plyer_car>();
    ASSERT_NE(c, nullptr);
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) w.frame(kStep);
    };

    run(20);  // settles on the floor
    EXPECT_TRUE(c->gro);
    EXPECT_NEAR(car->position().y, 0.4f, 0.05f);
    EXPECT_EQ(w.find("Player"), car);
    EXPECT_EQ(c->screenwidth, 640);

    // Finger on the left half: forward, engine sound objects come and go.
    w.input().set_pointer(true, {200, 360});
    run(100);
    EXPECT_NEAR(c->speed, 10, 0.01f);
    EXPECT_GT(car->position().z, 6);
    EXPECT_NEAR(car->position().x, 0, 0.01f);
    EXPECT_NEAR(car->position().y, 0.4f, 0.05f) << "driving keeps it on the floor";
    const std::size_t sounds = w.count("engin");
    EXPECT_GT(sounds, 5u);
    EXPECT_LT(sounds, 20u) << "each removes itself";

    // Tilt right for a second turns it right, tilt left for a second turns it back.
    w.input().set_acceleration({0.5f, 0, -0.8f});
    run(50);
    EXPECT_NEAR(yaw(*car), 35, 0.5f);
    EXPECT_GT(car->position().x, 1);
    w.input().set_acceleration({-0.5f, 0, -0.8f});
    run(50);
    EXPECT_NEAR(yaw(*car), 0, 0.5f);
    w.input().set_acceleration({0, 0, -1});
    EXPECT_EQ(gameOn::life, 1) << "the open road costs nothing";

    // Straight on into the wall: one crash, the car stops, smoke and blast at the wall's face.
    int frames = 0;
    while (gameOn::life == 1 && frames < 500) {
        run(1);
        ++frames;
    }
    ASSERT_LT(frames, 500) << "never reached the wall";
    EXPECT_EQ(gameOn::life, 1 - 0.05f);
    EXPECT_EQ(c->speed, 5 * kStep) << "stopped by the crash, then one frame of throttle";
    ASSERT_EQ(w.count("smoke"), 1u);
    ASSERT_EQ(w.count("blast2"), 1u);
    EXPECT_NEAR(w.find("smoke")->position().z, 39.5f, 1e-3f);
    EXPECT_NEAR(39.5f - car->position().z, 2.2f, 0.4f) << "seen by the forward ray";
    // Pressing on: it creeps up to the wall and stops there, without crashing again.
    run(150);
    EXPECT_EQ(gameOn::life, 1 - 0.05f);
    EXPECT_LT(car->position().z, 39.5f - 1.7f);
    EXPECT_GT(car->position().z, 39.5f - 2.0f) << "nose against the wall";

    EXPECT_NEAR(c->speed, 15, 0.01f) << "the pedal still winds the speed up against the wall";

    // Finger on the right half: three seconds to wind down, then two backing away.
    const float z = car->position().z;
    w.input().set_pointer(true, {1000, 360});
    run(250);
    EXPECT_NEAR(c->speed, -10, 0.01f);
    EXPECT_LT(car->position().z, z - 3);

    // A zombie's blow swept onto it takes a tenth, once.
    GameObject& hand = w.create("hand");
    hand.set_tag("ehit");
    hand.set_position(car->position());
    engine::Collider& blow = hand.add_collider();
    blow.size = vec3(1, 1, 1);
    blow.set_trigger(true);
    w.input().set_pointer(false, {0, 0});
    run(10);
    EXPECT_EQ(gameOn::life, 1 - 0.05f - 0.1f);
    EXPECT_EQ(w.find("Player"), car);
}
