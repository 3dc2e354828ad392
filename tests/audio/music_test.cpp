// The music player across scene changes, the scene music choice, the play and game-over sounds,
// and the content these components need.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/audio/LoadSound.h"
#include "game/audio/gOver_s.h"
#include "game/audio/playshown.h"
#include "game/gamestate/gameOn.h"

using engine::GameObject;
using engine::World;
using json = nlohmann::json;

namespace {

constexpr float kDt = 1.0f / 60;

class Music : public ::testing::Test {
protected:
    void SetUp() override { engine::Registry::instance().reset_statics(); }
};

json chooser(float soundnum) {
    return {{"name", "music_choice"},
            {"components",
             json::array({{{"type", "selectSound"}, {"fields", {{"soundnum", soundnum}}}}})}};
}

TEST_F(Music, PlayerFollowsEachScenesChoiceAcrossSceneChanges) {
    struct Case {
        std::vector<float> choices;  // soundnum of each scene in turn; the first holds the player
        int plays;                   // times the music was started from the beginning
        bool playing;
        const char* clip;
    };
    const Case cases[] = {
        {{1, 1}, 1, true, "sound/m1"},     // the same music plays on without restarting
        {{1, 0, 1}, 2, true, "sound/m1"},  // silence in between restarts it
        {{1, 0}, 1, false, "sound/m1"},   {{1, 2}, 2, true, "sound/m2"},
        {{1, 2, 1}, 3, true, "sound/m1"}, {{0, 2}, 1, true, "sound/m2"},
        {{1, 5, 7}, 1, true, "sound/m1"},  // a choice that is no music leaves it as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.choices));
        engine::Registry::instance().reset_statics();
        auto content = std::make_shared<engine::Content>();
        content->add_clip("sound/m1", 30);
        content->add_clip("sound/m2", 30);
        json player = {{"name", "music"},
                       {"audio", {{"loop", true}}},
                       {"components",
                        json::array({{{"type", "LoadSound"},
                                      {"fields", {{"sou1", "sound/m1"}, {"sou2", "sound/m2"}}}}})}};
        for (std::size_t i = 0; i < c.choices.size(); ++i) {
            json objects = json::array({chooser(c.choices[i])});
            if (i == 0) objects.push_back(player);
            content->add_scene("s" + std::to_string(i), {{"objects", objects}});
        }
        World w(content);
        w.load_scene_now("s0");
        for (std::size_t i = 0; i < c.choices.size(); ++i) {
            if (i > 0) w.load_scene("s" + std::to_string(i));
            for (int f = 0; f < 4; ++f) w.frame(kDt);
        }
        ASSERT_EQ(w.count("music"), 1u);
        GameObject* m = w.find("music");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->audio()->plays(), c.plays);
        EXPECT_EQ(m->audio()->playing(), c.playing);
        ASSERT_NE(m->audio()->clip, nullptr);
        EXPECT_EQ(m->audio()->clip->path, c.clip);
        EXPECT_TRUE(w.screen_never_sleeps);
    }
}

// gOver_s over a level: hidden before play, the play sound in play, the game-over sound from the
// frame of death until a second chance. Each sound object plays each time it is shown.
TEST_F(Music, PlayAndGameOverSoundsFollowTheLevel) {
    struct Step {
        const char* what;
        bool gameon, started;
        float life;
        bool play_shown, over_shown;
        int play_plays, over_plays;
    };
    const Step steps[] = {
        {"start panel", true, false, 1, false, false, 0, 0},
        {"play", true, true, 1, true, false, 1, 0},
        {"still play", true, true, 1, true, false, 1, 0},
        {"frame of death", true, true, 0, false, true, 1, 1},
        {"second-chance offer", false, true, -0.1f, false, true, 1, 1},
        {"second chance taken", true, true, 1, true, false, 2, 1},
    };
    World w;
    GameObject& level = w.create("level");
    GameObject& play = w.create("play_sound");
    GameObject& over = w.create("over_sound");
    for (GameObject* o : {&play, &over}) {
        o->add_audio();
        o->add<game::playshown>();
    }
    level.add<game::gOver_s>().sou = {play.ref(), over.ref()};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        game::gameOn::gameon = s.gameon;
        game::gameOn::gameStart = s.started;
        game::gameOn::life = s.life;
        w.frame(kDt);
        EXPECT_EQ(play.active(), s.play_shown);
        EXPECT_EQ(over.active(), s.over_shown);
        // A sound object shown this frame is heard from its next step on.
        w.frame(kDt);
        EXPECT_EQ(play.audio()->plays(), s.play_plays);
        EXPECT_EQ(over.audio()->plays(), s.over_plays);
    }
}

TEST_F(Music, ContentMustGiveEveryEntryTheStepsAddress) {
    struct Case {
        const char* type;
        json fields;
        const char* field;
    };
    const Case cases[] = {
        {"sound_on_of", {{"sound_obj", json::array({"#a"})}}, "sound_obj"},
        {"sound_on_of", json::object(), "sound_obj"},
        {"gOver_s", {{"sou", json::array({"#a", "#a", "#a"})}}, "sou"},
        {"LoadSound", {{"sou1", "sound/m1"}}, "sou2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto content = std::make_shared<engine::Content>();
        content->add_clip("sound/m1", 1);
        json objects = json::array(
            {{{"id", "a"}, {"name", "a"}},
             {{"name", "x"},
              {"components", json::array({{{"type", c.type}, {"fields", c.fields}}})}}});
        content->add_scene("bad", {{"objects", objects}});
        World w(content);
        try {
            w.load_scene_now("bad");
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

// The music player template of the game's own content plays real clips and survives a scene change.
TEST_F(Music, MusicTemplateFromContent) {
    auto content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    content->add_scene("empty", {{"objects", json::array()}});
    World w(content);
    GameObject* m = w.spawn("Prefab/music", {0, 0, 0}, {1, 0, 0, 0});
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->audio(), nullptr);
    EXPECT_TRUE(m->audio()->loop);
    game::LoadSound::destroysound1 = 2;
    w.frame(kDt);
    w.frame(kDt);
    w.load_scene_now("empty");
    w.frame(kDt);
    m = w.find("music");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->audio()->clip, nullptr);
    EXPECT_EQ(m->audio()->clip->path, "sound/music2");
    EXPECT_GT(m->audio()->clip->length, 1.0f);
    EXPECT_TRUE(m->audio()->playing());
    for (const char* clip : {"sound/music1", "sound/play", "sound/gameover"}) {
        auto c = content->clip(clip);
        ASSERT_NE(c, nullptr) << clip;
        EXPECT_GT(c->length, 0.2f) << clip;
    }
}

}  // namespace
