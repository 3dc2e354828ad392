// The feel components on the real templates: the weapon in the soldier's hand, the dry click,
// the zombies' hit flash, death cry and groans that grow with nearness.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/parts.h"
#include "game/combat/selectgun.h"
#include "game/combat/shooton.h"
#include "game/fx/fx_zombie.h"
#include "game/gamestate/gameOn.h"
#include "support/world_test.h"

using engine::GameObject;
using game::gameOn;
using game::selectgun;
using nlohmann::json;

namespace {

struct Fx : testsupport::WorldTest {
    Fx() { content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content"); }
    // The scene's object named `name` after the first frame.
    GameObject& place(json objects, const char* name) {
        content->add_scene("fx", json{{"objects", std::move(objects)}});
        w().load_scene_now("fx");
        run(1);
        return *w().find(name);
    }
    static json at(const char* name, const char* prefab, float x, float z) {
        return {{"name", name}, {"prefab", prefab}, {"position", {x, 0.9, z}}};
    }
    static json floor() {
        return {{"name", "floor"},
                {"position", {0, -0.5, 0}},
                {"scale", {100, 1, 100}},
                {"colliders", {{{"shape", "box"}}}}};
    }
};

TEST_F(Fx, TheWeaponInHandIsTheChosenOne) {
    GameObject& soldier = place({floor(), at("Player", "Prefab/soldier", 0, 0)}, "Player");
    GameObject* grip = soldier.find_child("body/upper/shoulderR/grip");
    ASSERT_NE(grip, nullptr);
    ASSERT_EQ(grip->children().size(), 5u);  // knife, pistol, rifle, shotgun, bomb
    for (int gun : {2, 0, 4, 1, 3}) {
        selectgun::gun_num = gun;
        run(1);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(grip->children()[std::size_t(k)]->active(), k == gun)
                << "weapon " << gun << ", child " << k;
    }
}

TEST_F(Fx, AnEmptyWeaponDroppingToTheKnifeClicksOnceAndAChangeOfMindDoesNot) {
    struct {
        const char* what;
        int rifle_ammo;
        bool firing;
        int clicks;
    } cases[] = {
        {"fired dry", 0, true, 1},
        {"switched by hand with ammunition left", 30, false, 0},
        {"switched by hand while firing, ammunition left", 30, true, 0},
    };
    for (auto& c : cases) {
        world_.reset();
        engine::Registry::instance().reset_statics();
        GameObject& soldier = place({floor(), at("Player", "Prefab/soldier", 0, 0)}, "Player");
        engine::AudioSource* voice = soldier.find_child("voice")->audio();
        selectgun::gun_num = 2;
        run(1);
        const int before = voice->plays();
        gameOn::rifel_limit = c.rifle_ammo;
        game::shooton::shootOOn = c.firing;
        selectgun::gun_num = 0;
        run(3);
        EXPECT_EQ(voice->plays() - before, c.clicks) << c.what;
        if (c.clicks) {
            EXPECT_EQ(voice->clip->path, "sound/click") << c.what;
        }
    }
}

TEST_F(Fx, AHitFlashesTheZombieWhiteAndItsOwnColoursComeBack) {
    GameObject& z = place({floor(), at("enemy", "Prefab/zombie", 0, 0)}, "enemy");
    GameObject* torso = z.find_child("body/upper/torso");
    GameObject* bar = z.find_child("lifebar");
    ASSERT_TRUE(torso && bar);
    const engine::vec3 own = torso->renderer()->emission;
    bar->set_local_scale({0.7f, 1, 1});  // a shot takes health
    run(1);
    EXPECT_GT(torso->renderer()->emission.x, own.x + 0.5f);
    auto* fx = z.find_child("voice")->get<game::fx_zombie>();
    ASSERT_NE(fx, nullptr);
    EXPECT_GT(fx->flash(), 0.0f);
    EXPECT_EQ(z.find_child("voice")->audio()->clip->path, "sound/zhurt");
    run(10);  // 0.2 s: past the flash
    EXPECT_EQ(torso->renderer()->emission, own);
}

TEST_F(Fx, ADyingZombieCriesOutOnce) {
    GameObject& z = place({floor(), at("enemy", "Prefab/zombie", 0, 0)}, "enemy");
    engine::AudioSource* voice = z.find_child("voice")->audio();
    z.set_name("dead");
    run(5);
    EXPECT_EQ(voice->clip->path, "sound/zdeath");
    EXPECT_EQ(voice->plays(), 1);
}

TEST_F(Fx, GroansAreLouderNearThePlayerAndSilentOutOfEarshot) {
    place({floor(),
           {{"name", "Player"}, {"position", {0, 0.9, 0}}},
           at("enemy", "Prefab/zombie", 0, 3),
           at("enemy", "Prefab/zombie", 0, 15),
           at("enemy", "Prefab/zombie", 0, 60)},
          "Player");
    // A paused level: the zombies stand where they are, and their voices still carry.
    gameOn::gameon = gameOn::gameStart = gameOn::gamePause = true;
    std::vector<engine::AudioSource*> voices;
    for (auto& o : w().objects())
        if (o->name() == "enemy" && o->find_child("voice"))
            voices.push_back(o->find_child("voice")->audio());
    ASSERT_EQ(voices.size(), 3u);
    float loudest[3] = {0, 0, 0};
    for (int f = 0; f < 600; ++f) {  // 12 s: every zombie has had its turn
        run(1);
        for (int k = 0; k < 3; ++k)
            if (voices[std::size_t(k)]->playing())
                loudest[k] = std::max(loudest[k], voices[std::size_t(k)]->volume);
    }
    EXPECT_GT(loudest[0], 0.5f) << "close by";
    EXPECT_GT(loudest[1], 0.0f) << "down the road";
    EXPECT_GT(loudest[0], loudest[1] * 2);
    EXPECT_EQ(voices[2]->plays(), 0) << "out of earshot";
}

}  // namespace
