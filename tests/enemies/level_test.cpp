// The zombie templates through the engine and physics, against the soldier template: a zombie
// chases, strikes with its blow volume, is shot dead, drops, goes, and the finish opens; the fat
// zombie in a blast; a zombie stopping behind another.
#include <gtest/gtest.h>

#include "fixture.h"

using namespace enemytest;
using game::gameOn;
using nlohmann::json;

namespace {

json ground() {
    return {{"name", "ground"},
            {"tag", "ground"},
            {"position", {0, -0.5, 0}},
            {"colliders", {{{"shape", "box"}, {"size", {200, 1, 200}}}}}};
}

struct LevelTest : ::testing::Test {
    std::shared_ptr<engine::Content> content =
        std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    std::unique_ptr<engine::World> w;

    void SetUp() override {
        engine::Registry::instance().reset_statics();
        running_play();
        gameOn::life = 1;
    }
    void load(json objects) {
        content->add_scene("arena", {{"objects", objects}});
        w = std::make_unique<engine::World>(content);
        w->load_scene_now("arena");
    }
    GameObject& spawn(const char* path, vec3 at, float yaw = 0) {
        GameObject* o = w->spawn(path, at, engine::quat_from_euler({0, yaw, 0}));
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) w->frame(kStep);
    }
    int pos(GameObject& z) { return z.animator()->get_int("pos"); }
    // A shot: a small "phit" volume appearing in the zombie's chest for a few frames.
    engine::Collider& shoot(GameObject& z) {
        GameObject& b = w->create("bullet");
        b.set_tag("phit");
        b.set_position(z.position() + vec3(0, 1.2f, 0));
        b.add_body().set_kinematic(true);
        engine::Collider& c = b.add_collider();
        c.shape = engine::Shape::Sphere;
        c.radius = 0.1f;
        c.set_trigger(true);
        w->destroy(b, 0.1f);
        return c;
    }
};

}  // namespace

TEST_F(LevelTest, TemplatesLoad) {
    for (const char* p : {"Prefab/zombie", "Prefab/zombie_fat", "Prefab/eblood", "Prefab/gg1",
                          "Prefab/gg2", "Prefab/gg3", "Prefab/gg4", "Prefab/gg5", "Prefab/finish",
                          "Prefab/coin", "Prefab/win", "Prefab/coins"}) {
        EXPECT_NO_THROW(EXPECT_NE(content->prefab(p), nullptr) << p) << p;
    }
}

TEST_F(LevelTest, ZombieChasesStrikesIsShotDeadDropsAndTheFinishOpens) {
    gameOn::gun_unlock = 2;  // the pistol is unlocked: its ammunition drops
    load(json::array({ground()}));
    GameObject& player = spawn("Prefab/soldier", {0, 0.9f, 0});
    GameObject& z = spawn("Prefab/zombie", {0, 0, 10}, 180);
    GameObject& fin = spawn("Prefab/finish", {0, 0, -8});
    engine::ObjRef zref = z.ref();
    GameObject* hit = z.find_child("enemyhit");
    GameObject* bar = z.find_child("lifebar");
    ASSERT_TRUE(hit && bar);

    // Chase: walking, closing in, the finish held shut meanwhile.
    bool walked = false;
    int frames = 0;
    while (glm::distance(z.position(), player.position()) > 1.5f && frames < 300) {
        run(1);
        ++frames;
        walked = walked || pos(z) == 7;
    }
    EXPECT_TRUE(walked);
    EXPECT_LT(frames, 200);
    EXPECT_EQ(z.name(), "enemy");
    EXPECT_EQ(w->find("grotrue"), z.find_child("grotrue"));  // standing on the ground
    EXPECT_FALSE(fin.collider()->enabled());
    EXPECT_EQ(fin.renderer()->emission, vec3(1, 0, 0));

    // Attack: the blow volume swings into the soldier.
    for (int i = 0; i < 100 && gameOn::life == 1; ++i) run(1);
    EXPECT_EQ(pos(z), 1);
    EXPECT_NEAR(gameOn::life, 0.9f, 1e-6f);
    run(100);  // two more seconds: a blow per swing, and the zombie keeps its ground
    EXPECT_LT(gameOn::life, 0.85f);
    EXPECT_GT(gameOn::life, 0.3f);
    EXPECT_LT(glm::distance(z.position(), player.position()), 1.6f);

    // Ten pistol shots of a tenth each: the body takes the damage, the hit volume inside it
    // stops the bullet. The killing shot finds the bar empty and flies on.
    float died = -1;
    for (int shot = 1; shot <= 10; ++shot) {
        const float before = bar->local_scale().x;
        engine::Collider& b = shoot(z);
        run(2);
        EXPECT_EQ(b.enabled(), shot == 10) << "shot " << shot;
        if (shot < 10) {
            EXPECT_NEAR(bar->local_scale().x, before - 0.1f, 1e-5f) << "shot " << shot;
        }
        for (int i = 0; i < 10; ++i) {
            if (died < 0 && z.name() == "dead") died = w->time().time;
            run(1);
        }
    }
    ASSERT_GE(died, 0);
    EXPECT_EQ(hit->name(), "edead");
    EXPECT_EQ(z.layer(), 2);
    EXPECT_EQ(w->count("gg1"), 1u);
    EXPECT_TRUE(fin.collider()->enabled());
    EXPECT_EQ(fin.renderer()->emission, vec3(0, 1, 0));

    // Gone five seconds after it died.
    while (zref && w->time().time < died + 6) run(1);
    EXPECT_FALSE(zref);
    EXPECT_NEAR(w->time().time - died, 5, 0.05f);

    // The soldier steps into the open finish and wins.
    EXPECT_FALSE(gameOn::gameWin);
    player.set_position({0, 0.9f, -8});
    run(2);
    EXPECT_TRUE(gameOn::gameWin);
    EXPECT_EQ(w->count("win"), 1u);
}

TEST_F(LevelTest, FatZombieStandingInABlastDiesAtItsThirtyFourthStep) {
    load(json::array({ground()}));
    spawn("Prefab/soldier", {0, 0.9f, 30});
    GameObject& z = spawn("Prefab/zombie_fat", {0, 0, 0});
    GameObject* bar = z.find_child("lifebar");
    run(2);
    GameObject& blast = w->create("blast");
    blast.set_tag("bom");
    blast.set_position(z.position() + vec3(0, 1, 0));
    blast.add_body().set_kinematic(true);
    engine::Collider& c = blast.add_collider();
    c.shape = engine::Shape::Sphere;
    c.radius = 3;
    c.set_trigger(true);
    int steps = 0;
    while (bar->local_scale().x > 0 && steps < 60) {
        run(1);
        ++steps;
    }
    EXPECT_EQ(steps, 34);  // one physics step a frame
    run(1);
    EXPECT_EQ(z.name(), "dead");
}

TEST_F(LevelTest, ZombieStopsBehindAnotherUntilItMovesOn) {
    load(json::array({ground()}));
    spawn("Prefab/soldier", {0, 0.9f, 0});
    GameObject& front = spawn("Prefab/zombie", {0, 0, 8}, 180);
    GameObject& rear = spawn("Prefab/zombie", {0, 0, 9.5f}, 180);
    run(3);
    EXPECT_EQ(front.name(), "enemy");
    EXPECT_EQ(rear.name(), "enemywall");
    EXPECT_EQ(pos(rear), 0);
    // The front one walks on to the soldier; the rear one follows and stops behind it again.
    bool followed = false;
    for (int i = 0; i < 150; ++i) {
        run(1);
        followed = followed || (rear.name() == "enemy" && pos(rear) == 7);
    }
    EXPECT_TRUE(followed);
    EXPECT_EQ(rear.name(), "enemywall");
    EXPECT_EQ(pos(rear), 0);
    EXPECT_LT(rear.position().z, 4.0f);
    EXPECT_LT(rear.position().z - front.position().z, 2 + 0.4f);  // the probe's reach, body to body
}
