// The shipped levels' music by mood: on foot the keep-alive player plays the level track, a car
// level silences it and plays the driving track itself; each level's call to arms is heard at
// START and its game-over sting at the soldier's death, never at load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/audio/LoadSound.h"
#include "game/gamestate/gameOn.h"
#include "support/world_test.h"

using engine::GameObject;

namespace {

constexpr float kDt = 1.0f / 60;

struct LevelMusic : testsupport::WorldTest {
    LevelMusic() {
        content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
        frame_dt = kDt;
    }
    // Each case starts from a new world.
    void SetUp() override {
        WorldTest::SetUp();
        world_.reset();
    }
    // The playing source with this clip other than `except`, or null.
    const engine::AudioSource* playing(const std::string& clip, const GameObject* except) {
        for (const auto& o : w().objects()) {
            const engine::AudioSource* a = o->audio();
            if (o.get() != except && !o->removed() && a && a->playing() && a->clip &&
                a->clip->path == clip)
                return a;
        }
        return nullptr;
    }
};

TEST_F(LevelMusic, CarLevelsDriveToTheirOwnTrackOnFootLevelsToThePlayers) {
    struct Case {
        const char* scene;
        bool player_plays;  // the keep-alive player's level track
        bool driving;       // the scene's own driving track
    } cases[] = {{"1", true, false}, {"6", false, true}, {"7", true, false}, {"10", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("level ") + c.scene);
        SetUp();
        // The music player as Boot leaves it, playing the map's music.
        GameObject* player = w().spawn("Prefab/music", {0, 0, 0}, {});
        ASSERT_TRUE(player);
        game::LoadSound::destroysound1 = 1;
        run(2);
        w().load_scene_now(c.scene);
        run(3);
        ASSERT_FALSE(player->removed());
        EXPECT_EQ(player->audio()->playing(), c.player_plays);
        if (c.player_plays) {
            EXPECT_EQ(player->audio()->clip->path, "sound/music2");
        }
        const engine::AudioSource* own = playing("sound/music3", player);
        EXPECT_EQ(own != nullptr, c.driving);
        if (own) {
            EXPECT_TRUE(own->loop);
        }
    }
}

TEST_F(LevelMusic, CallToArmsAtStartAndStingAtDeathNotAtLoad) {
    w().load_scene_now("1");
    run(5);
    EXPECT_FALSE(w().find("play sound")) << "hidden on the start panel";
    EXPECT_FALSE(playing("sound/play", nullptr));
    GameObject* state = nullptr;
    for (const auto& o : w().objects())
        if (!o->removed() && o->get<game::gameOn>()) state = o.get();
    ASSERT_TRUE(state && w().call(*state, "gameOn", "game_start"));
    run(3);
    EXPECT_TRUE(playing("sound/play", nullptr));
    EXPECT_FALSE(playing("sound/gameover", nullptr));

    game::gameOn::life = 0;
    run(3);
    EXPECT_TRUE(playing("sound/gameover", nullptr));
    EXPECT_FALSE(playing("sound/play", nullptr));
}

}  // namespace
