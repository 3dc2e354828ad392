// The sound components of ours on real templates: the car's engine note, the level's move to
// the tension track and the victory sting, and what a shot's impact sounds like.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/body.h"
#include "engine/scene/parts.h"
#include "game/audio/LoadSound.h"
#include "game/audio/engine_pitch.h"
#include "game/audio/impact_sound.h"
#include "game/audio/music_mood.h"
#include "game/audio/ui_tap.h"
#include "game/gamestate/gameOn.h"
#include "support/world_test.h"

using engine::GameObject;
using game::gameOn;
using nlohmann::json;

namespace {

struct Mood : testsupport::WorldTest {
    Mood() {
        content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
        frame_dt = 1.0f / 60;
    }
    void load(json objects) {
        content->add_scene("mood", json{{"objects", std::move(objects)}});
        w().load_scene_now("mood");
        run(1);
    }
    static json object(const char* name, const char* prefab, engine::vec3 p) {
        return {{"name", name}, {"prefab", prefab}, {"position", {p.x, p.y, p.z}}};
    }
};

TEST_F(Mood, TheEngineNoteFollowsTheCarsGroundSpeed) {
    game::engine_pitch p;
    struct {
        float speed, pitch;
    } table[] = {{0, 0.8f}, {7.5f, 1.3f}, {15, 1.8f}, {40, 1.8f}, {-15, 1.8f}, {NAN, 0.8f}};
    for (auto& c : table) EXPECT_FLOAT_EQ(p.pitch_for(c.speed), c.pitch) << c.speed;

    // On the car itself: the looping engine sound's pitch settles on its speed's, whatever the
    // car does vertically (here it falls).
    // No floor: nothing rubs the speed off between the test setting it and the note reading it.
    load(json::array({object("Player", "Prefab/car", {0, 0.45f, 0})}));
    GameObject* car = w().find("Player");
    ASSERT_TRUE(car && car->body());
    const engine::AudioSource* note = car->find_child("engine sound")->audio();
    ASSERT_TRUE(note && note->loop && note->playing());
    float last = 0;
    for (float speed : {0.0f, 4.0f, 12.0f}) {
        for (int f = 0; f < 60; ++f) {
            car->body()->set_velocity({0, -1, speed});
            run(1);
        }
        EXPECT_NEAR(note->pitch, p.pitch_for(speed), 0.02f) << speed;
        EXPECT_GT(note->pitch, last) << speed;
        last = note->pitch;
    }
}

// The music player plays the level's track; as the zombies fall to three the tension track
// fades in over two seconds while the level's fades out; a win stops it, puts the level's
// track back as it was and plays the victory sting.
TEST_F(Mood, TheLastZombiesBringTheTensionTrackAndAWinTheSting) {
    json objs = json::array({object("music", "Prefab/music", {0, 0, 0})});
    for (int i = 0; i < 5; ++i) objs.push_back({{"name", "enemy"}});
    objs.push_back(
        {{"name", "music mood"},
         {"components",
          {{{"type", "music_mood"},
            {"fields", {{"tension", "#t"}, {"sting", "#s"}, {"victory", "sound/victory"}}}}}},
         {"children",
          {{{"id", "t"},
            {"name", "tension"},
            {"audio",
             {{"clip", "sound/music_tension"}, {"loop", true}, {"volume", 0}, {"bus", "music"}}}},
           {{"id", "s"}, {"name", "sting"}}}}});
    objs.back()["children"][1]["audio"] = json::object();
    game::LoadSound::destroysound1 = 2;
    gameOn::gameon = gameOn::gameStart = true;
    gameOn::life = 1;
    load(objs);
    run(2);
    GameObject* player = w().find("music");
    const engine::AudioSource* level = player->audio();
    const engine::AudioSource* tension = w().find("music mood")->find_child("tension")->audio();
    const engine::AudioSource* sting = w().find("music mood")->find_child("sting")->audio();
    ASSERT_TRUE(level->playing());
    EXPECT_EQ(level->bus, engine::AudioBus::music);
    EXPECT_FALSE(tension->playing()) << "five zombies are not the last ones";

    int killed = 0;
    for (auto& o : w().objects())
        if (o->name() == "enemy" && killed < 2) {
            o->set_name("dead");
            ++killed;
        }
    run(60);  // one second: half way
    ASSERT_TRUE(tension->playing());
    EXPECT_NEAR(tension->volume, 0.3f, 0.02f);
    EXPECT_NEAR(level->volume, 0.3f, 0.02f);
    run(70);
    EXPECT_FLOAT_EQ(tension->volume, 0.6f);
    EXPECT_FLOAT_EQ(level->volume, 0.0f);

    gameOn::gameWin = true;
    run(1);
    EXPECT_FALSE(tension->playing());
    EXPECT_FLOAT_EQ(level->volume, 0.6f);
    ASSERT_TRUE(sting->playing());
    EXPECT_EQ(sting->clip->path, "sound/victory");
    EXPECT_GT(w().audio().duck_serial, 0u) << "the music held low under the sting";
}

// Leaving mid-crossfade gives the music player, which outlives the level, its volume back; a
// level whose zombies have not arrived yet is not a level of last zombies.
TEST_F(Mood, LeavingOrAnEmptyStartLeavesTheLevelsMusicAlone) {
    json mood = {
        {"name", "music mood"},
        {"components", {{{"type", "music_mood"}, {"fields", {{"tension", "#t"}}}}}},
        {"children",
         {{{"id", "t"},
           {"name", "tension"},
           {"audio", {{"clip", "sound/music_tension"}, {"loop", true}, {"bus", "music"}}}}}}};
    game::LoadSound::destroysound1 = 2;
    gameOn::gameon = gameOn::gameStart = true;
    gameOn::life = 1;
    load(json::array({object("music", "Prefab/music", {0, 0, 0}), mood}));
    run(120);
    EXPECT_FALSE(w().find("music mood")->find_child("tension")->audio()->playing());

    json objs = json::array({mood});
    for (int i = 0; i < 4; ++i) objs.push_back({{"name", "enemy"}});
    content->add_scene("mood2", json{{"objects", objs}});
    w().load_scene_now("mood2");
    run(2);
    w().find("enemy")->set_name("dead");
    run(60);
    const engine::AudioSource* level = w().find("music")->audio();
    EXPECT_LT(level->volume, 0.5f);
    w().load_scene_now("mood");  // away, half faded
    run(2);
    EXPECT_FLOAT_EQ(w().find("music")->audio()->volume, 0.6f);
}

// A shot's impact rings on metal and thuds on anything else; on a zombie the blood cries.
TEST_F(Mood, ImpactsSoundOfWhatTheyHit) {
    struct {
        const char* what;
        json target;  // at the origin, or null for open air
        const char* clip;
    } cases[] = {
        {"drum", object("drum", "Prefab/drum", {0, 0, 0}), "sound/hit_metal"},
        {"crate", object("crate", "Prefab/crate", {0, 0, 0}), "sound/hit_wall"},
        {"open air", nullptr, "sound/hit_wall"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        world_.reset();
        engine::Registry::instance().reset_statics();
        load(c.target.is_null() ? json::array() : json::array({c.target}));
        // On the side facing the soldier, as the aim marker would be.
        GameObject* hit = w().spawn("Prefab/pistolbulletA", {0, 0.6f, -0.6f}, {});
        ASSERT_TRUE(hit);
        const engine::AudioSource* a = hit->audio();
        run(5);
        ASSERT_TRUE(a->clip);
        EXPECT_EQ(a->clip->path, c.clip);
        EXPECT_EQ(a->plays(), 1);
    }
}

}  // namespace

namespace {

// The sound switch's tap follows the stored "vol", not a press, so one touch that reaches both
// the button binding and the object's volume taps once; a page arrow taps on its press.
TEST_F(Mood, TapsFollowTheStoredSwitchOrThePress) {
    load({{{"name", "switch"},
           {"components",
            {{{"type", "ui_tap"}, {"fields", {{"clip", "sound/tap_toggle"}, {"key", "vol"}}}}}}},
          {{"name", "arrow"},
           {"components", {{{"type", "ui_tap"}, {"fields", {{"clip", "sound/tap"}}}}}}}});
    GameObject* sw = w().find("switch");
    GameObject* arrow = w().find("arrow");
    auto plays = [](GameObject* o) { return o->audio() ? o->audio()->plays() : 0; };
    run(3);
    EXPECT_EQ(plays(sw), 0);
    w().store().set_float("vol", 1);
    run(3);
    EXPECT_EQ(plays(sw), 1);
    sw->get<game::ui_tap>()->on_pointer_down();
    EXPECT_EQ(plays(sw), 1) << "a switch taps by its value only";
    arrow->get<game::ui_tap>()->on_pointer_down();
    EXPECT_EQ(plays(arrow), 1);
    EXPECT_EQ(arrow->audio()->clip->path, "sound/tap");
}

}  // namespace
