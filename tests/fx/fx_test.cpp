// The feel components on the real templates: the weapon in the soldier's hand, the dry click,
// the zombies' hit flash, death cry and groans that grow with nearness.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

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
        // The scene is loaded at once and one frame is run, so components have had a first frame
        // before the test touches them. `name` has to be among `objects`, because the result of
        // find is dereferenced unchecked.
        content->add_scene("fx", json{{"objects", std::move(objects)}});
        w().load_scene_now("fx");
        run(1);
        return *w().find(name);
    }
    // The height is fixed at 0.9; callers choose only the place on the ground plane.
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
    // The order visits each weapon once and never steps to a neighbouring number (2 to 0, 0 to 4,
    // 4 to 1, 1 to 3), so code that merely moved on by one child would fail. The children of the
    // grip have to stand in the order of gun_num.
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
        int gun;
        int ammo;
        bool firing;
        int clicks;
        const char* clip;  // each weapon its own click
    } cases[] = {
        {"rifle fired dry", 2, 0, true, 1, "sound/click_rifle"},
        {"pistol fired dry", 1, 0, true, 1, "sound/click_pistol"},
        {"shotgun fired dry", 3, 0, true, 1, "sound/click_shotgun"},
        {"switched by hand with ammunition left", 2, 30, false, 0, nullptr},
        {"switched by hand while firing, ammunition left", 2, 30, true, 0, nullptr},
    };
    for (auto& c : cases) {
        // Each row starts from a new world and reset statics. The chosen gun, the ammunition and
        // the firing flag are static and would otherwise carry over from the row before.
        world_.reset();
        engine::Registry::instance().reset_statics();
        GameObject& soldier = place({floor(), at("Player", "Prefab/soldier", 0, 0)}, "Player");
        engine::AudioSource* voice = soldier.find_child("voice")->audio();
        // One frame with the gun in hand comes first, so that the later change to 0 is seen as
        // leaving this weapon. The count is taken after it, which keeps sounds of that frame out
        // of the result.
        selectgun::gun_num = c.gun;
        run(1);
        const int before = voice->plays();
        // All three limits get the row's value, so the row need not say which one belongs to its
        // gun.
        gameOn::pistol_limit = gameOn::rifel_limit = gameOn::shot_limit = c.ammo;
        game::shooton::shootOOn = c.firing;
        selectgun::gun_num = 0;
        // Three frames rather than one: a click repeated on each frame with the knife in hand
        // would count 3 instead of 1.
        run(3);
        if (c.clicks) {
            EXPECT_EQ(voice->plays() - before, c.clicks) << c.what;
            EXPECT_EQ(voice->clip->path, c.clip) << c.what;
        } else {
            // Rows without a click do not demand silence, as the voice may have played something
            // else or have no clip yet. Only a path beginning with "sound/click" is wrong; rfind
            // with position 0 tests just the beginning of the string.
            const std::string heard = voice->clip ? voice->clip->path : "";
            EXPECT_NE(heard.rfind("sound/click", 0), 0u) << c.what << ": " << heard;
        }
    }
}

TEST_F(Fx, AHitFlashesTheZombieWhiteAndItsOwnColoursComeBack) {
    GameObject& z = place({floor(), at("enemy", "Prefab/zombie", 0, 0)}, "enemy");
    GameObject* torso = z.find_child("body/upper/torso");
    GameObject* bar = z.find_child("lifebar");
    ASSERT_TRUE(torso && bar);
    const engine::vec3 own = torso->renderer()->emission;
    // No shot is fired. Shrinking the life bar to 0.7 of its width is enough to make the effect
    // react, so the bar's scale is what tells it about a hit.
    bar->set_local_scale({0.7f, 1, 1});  // a shot takes health
    run(1);
    EXPECT_GT(torso->renderer()->emission.x, own.x + 0.5f);
    auto* fx = z.find_child("voice")->get<game::fx_zombie>();
    ASSERT_NE(fx, nullptr);
    EXPECT_GT(fx->flash(), 0.0f);
    EXPECT_EQ(z.find_child("voice")->audio()->clip->path.rfind("sound/zhurt", 0), 0u);
    // Ten frames of 0.02 s each. The comparison after them is exact: the stored colour has to be
    // put back, not merely approached by a fade.
    run(10);  // 0.2 s: past the flash
    EXPECT_EQ(torso->renderer()->emission, own);
}

TEST_F(Fx, ADyingZombieCriesOutOnce) {
    GameObject& z = place({floor(), at("enemy", "Prefab/zombie", 0, 0)}, "enemy");
    engine::AudioSource* voice = z.find_child("voice")->audio();
    // The new name is the whole signal of death here. It stays "dead" for all five frames, so a
    // total of one play shows that the cry is tied to the change and not to the state.
    z.set_name("dead");
    run(5);
    EXPECT_EQ(voice->clip->path.rfind("sound/zdeath", 0), 0u);
    EXPECT_EQ(voice->plays(), 1);
}

// A crowd hurt at once does not cry one clip, the same scene cries the same clips again, and the
// choice draws nothing from the game's generator.
TEST_F(Fx, CriesVaryAcrossACrowdAndReplayTheSameWithoutTheGamesRandom) {
    // Builds twelve zombies in a row, hurts them all or none, and returns the clips they cried
    // with the next number from the world's generator. Both runs use the same scene, so hurting is
    // the only difference between them.
    auto crowd = [&](bool hurt) {
        world_.reset();
        engine::Registry::instance().reset_statics();
        json objects = json::array({floor()});
        for (int i = 0; i < 12; ++i) objects.push_back(at("enemy", "Prefab/zombie", 2.0f * i, 0));
        place(objects, "enemy");
        std::vector<std::string> clips;
        for (auto& o : w().objects())
            if (o->name() == "enemy" && o->find_child("lifebar") && hurt)
                o->find_child("lifebar")->set_local_scale({0.5f, 1, 1});
        // All bars are shrunk in one pass before this single frame, so the whole crowd reacts in
        // the same frame. Hurting and running one zombie at a time would not test a shared moment.
        run(1);
        for (auto& o : w().objects())
            if (o->name() == "enemy" && o->find_child("voice") && hurt)
                clips.push_back(o->find_child("voice")->audio()->clip->path);
        // The number drawn depends on how many draws came before it. Had a cry used the generator,
        // this value would differ between the hurt and the unhurt crowd.
        return std::pair{clips, w().random().range(0, 1 << 30)};
    };
    const auto [first, draw] = crowd(true);
    ASSERT_EQ(first.size(), 12u);
    std::map<std::string, int> uses;
    for (const std::string& c : first) {
        EXPECT_EQ(c.rfind("sound/zhurt", 0), 0u) << c;
        ++uses[c];
    }
    // Twelve cries have to use at least three clips with none taking more than half of them. The
    // choice need not be even, only free of one dominant sound.
    EXPECT_GE(uses.size(), 3u);
    for (const auto& [clip, n] : uses) EXPECT_LE(n, 6) << clip;
    const auto [again, draw_again] = crowd(true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(draw, draw_again);
    // With `hurt` false the list of clips stays empty and only the draw matters.
    EXPECT_EQ(crowd(false).second, draw) << "the cries took a draw from the game's generator";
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
    // The indices below depend on objects() giving the zombies in scene order: 0 stands 3 away
    // from the player, 1 stands 15 away and 2 stands 60 away.
    std::vector<engine::AudioSource*> voices;
    for (auto& o : w().objects())
        if (o->name() == "enemy" && o->find_child("voice"))
            voices.push_back(o->find_child("voice")->audio());
    ASSERT_EQ(voices.size(), 3u);
    float loudest[3] = {0, 0, 0};
    for (int f = 0; f < 600; ++f) {  // 12 s: every zombie has had its turn
        run(1);
        // Volume is read only while a voice is playing, and the loudest value is kept, since
        // groans come and go and a single frame could fall in a pause.
        for (int k = 0; k < 3; ++k)
            if (voices[std::size_t(k)]->playing())
                loudest[k] = std::max(loudest[k], voices[std::size_t(k)]->volume);
    }
    EXPECT_GT(loudest[0], 0.5f) << "close by";
    EXPECT_GT(loudest[1], 0.0f) << "down the road";
    EXPECT_GT(loudest[0], loudest[1] * 2);
    // The farthest zombie must not start a groan at all; playing one at volume zero would fail
    // here.
    EXPECT_EQ(voices[2]->plays(), 0) << "out of earshot";
}

}  // namespace
