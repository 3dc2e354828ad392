// The soldier and camera rig templates from content, run in a small level through the engine and
// its physics: only the sticks and tagged volumes drive them.
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/player/cam_ray.h"

using namespace playertest;
using game::gameOn;

namespace {

float yaw(const GameObject& o) {
    const float y = o.euler().y;
    return y > 180 ? y - 360 : y;
}

}  // namespace

TEST(SoldierTemplate, WalksTurnsAndStaysPlayerUntilItsLifeIsSpent) {
    engine::Registry::instance().reset_statics();
    running_play();
    auto content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    ASSERT_NO_THROW(content->prefab("Prefab/soldier"));
    ASSERT_NO_THROW(content->prefab("Prefab/camrig"));
    content->add_scene("yard",
                       {{"objects",
                         {{{"name", "floor"},
                           {"tag", "ground"},
                           {"position", {0, -0.5, 0}},
                           {"colliders", {{{"shape", "box"}, {"size", {200, 1, 200}}}}}}}}});
    engine::World w(content);
    w.load_scene_now("yard");
    const engine::quat none(1, 0, 0, 0);
    // The rig before the soldier, so the stick point is this frame's when the soldier reads it.
    ASSERT_NE(w.spawn("Prefab/camrig", vec3(0), none), nullptr);
    GameObject* s = w.spawn("Prefab/soldier", {0, 0.9f, 0}, none);
    ASSERT_NE(s, nullptr);
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) w.frame(kStep);
    };
    engine::Input& in = w.input();

    run(20);  // standing
    EXPECT_NEAR(s->position().y, 0.9f, 0.05f);
    EXPECT_EQ(s->name(), "Player");
    EXPECT_EQ(s->animator()->get_int("pos"), 0);
    const vec3 start = s->position();

    in.set_axis("joyY", 1);  // move stick forward
    run(60);
    EXPECT_GT(s->position().z - start.z, 2.0f);
    EXPECT_NEAR(s->position().x, start.x, 0.05f);
    EXPECT_NEAR(s->position().y, 0.9f, 0.05f) << "walking keeps it on the ground";
    EXPECT_EQ(s->animator()->get_int("pos"), 10);

    // The camera sits behind the soldier, looking the way it walks.
    GameObject* camera = w.main_camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_LT(glm::dot(camera->position() - s->position(), s->forward()), -2.0f);
    EXPECT_GT(glm::dot(camera->forward(), s->forward()), 0.9f);

    in.set_axis("JOYXm", 1);  // look stick right: 90 degrees a second
    run(50);
    EXPECT_NEAR(yaw(*s), 88, 3);
    EXPECT_NEAR(yaw(*w.find("CAm")), yaw(*s), 2) << "the rig turns with the soldier";
    in.set_axis("JOYXm", 0);
    const vec3 turned = s->position();
    run(25);
    EXPECT_GT(s->position().x - turned.x, 1.0f) << "forward is now +X";
    EXPECT_NEAR(s->position().z, turned.z, 0.3f);
    EXPECT_GT(glm::dot(camera->forward(), s->forward()), 0.9f);
    EXPECT_FALSE(game::cam_ray::wall_hit);

    // Zombie blows: a tagged volume swept over the soldier, entering every fourth frame.
    in.set_axis("joyY", 0);
    run(5);
    GameObject& hand = w.create("hand");
    hand.set_tag("ehit");
    hand.set_position({0, -50, 0});
    engine::Collider& blow = hand.add_collider();
    blow.size = vec3(1.5f, 2, 1.5f);
    blow.set_trigger(true);
    int hits = 0, frames = 0;
    float life = gameOn::life;
    while (s->name() == "Player" && frames < 200) {
        hand.set_position(frames % 4 < 2 ? s->position() : vec3(0, -50, 0));
        run(1);
        ++frames;
        if (gameOn::life < life) ++hits;
        life = gameOn::life;
        EXPECT_EQ(s->name() == "Player", gameOn::life > 0) << "frame " << frames;
    }
    EXPECT_EQ(hits, 10);
    EXPECT_LE(gameOn::life, 0);
    EXPECT_EQ(s->name(), "Dead");
    EXPECT_EQ(w.find("Player"), nullptr);
    EXPECT_TRUE(gameOn::re_chance);
    EXPECT_EQ(s->animator()->get_int("pos"), 4);

    // Nobody grants a second chance: five seconds later the game is over.
    hand.set_position({0, -50, 0});
    int countdown = 0;
    while (!gameOn::gameOver && countdown < 400) {
        run(1);
        ++countdown;
    }
    EXPECT_NEAR(countdown, 250, 2);
    EXPECT_FALSE(gameOn::re_chance);
    EXPECT_EQ(s->name(), "Dead");
}
