// The player's settings: stored and applied, the string table, aim assist, the welcome, the back
// key on each screen and the second chance's "No thanks".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/content/strings.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "engine/store/options.h"
#include "game/combat/shooton.h"
#include "game/gamestate/gameOn.h"
#include "platform/ui/touch.h"

namespace {

namespace fs = std::filesystem;
namespace opt = engine::options;
using nlohmann::json;

// One entry for an object's "components" list; a component without settings gets an empty object
// for its fields, not null.
json comp(const std::string& type, json fields = json::object()) {
    return {{"type", type}, {"fields", fields}};
}

// Anchor and size only; callers add further keys, such as children, to the returned object.
json ui_box(const std::string& name, std::vector<float> anchor, std::vector<float> size) {
    return {{"name", name}, {"ui", {{"anchor", anchor}, {"size", size}}}};
}

// Gives each test a world on content built in memory. Scene "t" is named in the project here, but
// its objects come from load, which a test may call again to start over with a new scene while
// keeping the same world, store and input.
struct SettingsTest : ::testing::Test {
    std::shared_ptr<engine::Content> content;
    std::unique_ptr<engine::World> w;

    void SetUp() override {
        // The game's state lives in static variables that outlast a world, so without this a test
        // would start with what the one before it left behind.
        engine::Registry::instance().reset_statics();
        content = std::make_shared<engine::Content>();
        content->project().scenes = {"Home", "Levels", "t"};
        // Empty scenes, there only so that navigation has somewhere to arrive.
        for (const char* s : {"Home", "Levels"})
            content->add_scene(s, {{"objects", json::array()}});
        content->add_clip("sound/button", 0.1f);
        w = std::make_unique<engine::World>(content);
    }
    void load(json objects) {
        content->add_scene("t", {{"objects", objects}});
        w->load_scene_now("t");
    }
    // The first object of that name that has not been removed, or null. Most callers dereference
    // the result at once, so the name has to exist in the loaded scene.
    engine::GameObject* named(const std::string& n) const {
        for (auto& o : w->objects())
            if (o->name() == n && !o->removed()) return o.get();
        return nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w->frame(1.0f / 60);
    }
    // ASSERT_TRUE leaves only this helper when it fails; the calling test carries on. The object
    // is looked up by name and dereferenced before the assertion can judge anything.
    void call(const std::string& obj, const std::string& type, const std::string& op) {
        ASSERT_TRUE(w->call(*named(obj), type, op)) << type << "." << op;
    }
    // Sets the flags for a game that has started, is not paused and is not offering a second
    // chance. Tests call it after load.
    static void playing() {
        game::gameOn::gameon = game::gameOn::gameStart = true;
        game::gameOn::gamePause = game::gameOn::re_chance = false;
    }
};

// Clears what an earlier run left, so a store opened here starts empty. The path depends on the
// name alone, so two tests using one name would delete each other's files.
fs::path fresh_dir(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("zf-settings-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// ---- stored settings

TEST_F(SettingsTest, ScreenStepsEachKeyWithinItsRangeAndItSurvivesAReload) {
    const fs::path dir = fresh_dir("store");
    w->set_store(std::make_unique<engine::Store>(dir));
    load({{{"name", "panel"}, {"components", {comp("settings_screen")}}}});
    frames(1);
    // Ten steps of 10 % already reach silence; the other five must stay there and not wrap or go
    // negative.
    for (int i = 0; i < 15; ++i) call("panel", "settings_screen", "music_less");  // past 0 %
    call("panel", "settings_screen", "effects_less");
    // Each press adds 0.1 to a gain that starts at 1, so three give the 1.3 expected below.
    for (int i = 0; i < 3; ++i) call("panel", "settings_screen", "look_more");
    call("panel", "settings_screen", "size_less");
    call("panel", "settings_screen", "opacity_less");
    call("panel", "settings_screen", "left_toggle");
    call("panel", "settings_screen", "vibrate_toggle");
    // The choices start at 0: one press of aim gives On, two of quality give 2 and one of language
    // gives 1.
    call("panel", "settings_screen", "aim_next");
    call("panel", "settings_screen", "quality_next");
    call("panel", "settings_screen", "quality_next");
    call("panel", "settings_screen", "lang_next");
    ASSERT_TRUE(w->store().save());
    w->set_store(std::make_unique<engine::Store>());  // lets go of the folder

    // A second store on the same folder, so the values checked below come from disk and not from
    // the memory of the one that wrote them.
    engine::Store reread(dir);
    const opt::Applied a = opt::applied(reread);
    EXPECT_FLOAT_EQ(a.music_volume, 0);
    EXPECT_FLOAT_EQ(a.effects_volume, 0.9f);
    EXPECT_FLOAT_EQ(a.look_gain, 1.3f);
    EXPECT_FLOAT_EQ(a.stick_scale, 0.9f);
    EXPECT_FLOAT_EQ(a.stick_alpha, 0.9f);
    EXPECT_TRUE(a.left_handed);
    EXPECT_FALSE(a.vibrate);
    EXPECT_EQ(a.aim, opt::Aim::On);
    EXPECT_EQ(reread.get_int("opt_quality"), 2);  // the renderer's render scale: medium
    EXPECT_EQ(a.language, 1);
}

TEST_F(SettingsTest, CyclesWrapAndAFreshStoreIsTodaysGame) {
    // Read before any screen is loaded: with no keys stored, the defaults are full volume, a gain
    // of 1, right-handed and quality 0.
    const opt::Applied fresh = opt::applied(w->store());
    EXPECT_FLOAT_EQ(fresh.music_volume, 1);
    EXPECT_FLOAT_EQ(fresh.look_gain, 1);
    EXPECT_FALSE(fresh.left_handed);
    EXPECT_EQ(fresh.quality, 0);
    load({{{"name", "panel"}, {"components", {comp("settings_screen")}}}});
    // Four presses come back to 0, and the test above saw 2 after two, so the cycle has four
    // choices. Language comes round after three.
    for (int i = 0; i < 4; ++i) call("panel", "settings_screen", "quality_next");
    EXPECT_EQ(w->store().get_int("opt_quality"), 0);
    for (int i = 0; i < 3; ++i) call("panel", "settings_screen", "lang_next");
    EXPECT_EQ(w->store().get_int("opt_lang"), 0);
    // A value this game never writes reads as the nearest end.
    w->store().set_int("opt_music_down", 99);
    EXPECT_FLOAT_EQ(opt::applied(w->store()).music_volume, 0);
}

TEST_F(SettingsTest, VolumesReachTheMixersBusesAndLeaveTheMasterAlone) {
    load(json::array());
    // The store holds steps down from full volume, not the volume: 3 gives 1 - 0.3 = 0.7 and 10
    // gives 0. A key that was never written reads as 0, which is full volume.
    w->store().set_int("opt_music_down", 3);
    w->store().set_int("opt_effects_down", 10);
    // The mixer picks up the stored values when a frame runs, so every change to the store needs a
    // frame before the check.
    frames(1);
    EXPECT_FLOAT_EQ(w->audio().music_volume, 0.7f);
    EXPECT_FLOAT_EQ(w->audio().effects_volume, 0);
    EXPECT_FLOAT_EQ(w->audio().master_volume, 1);
    w->store().set_int("opt_music_down", 0);
    frames(1);
    EXPECT_FLOAT_EQ(w->audio().music_volume, 1);
}

TEST_F(SettingsTest, ValueTextsShowTheStoredSettings) {
    json values = json::array();
    json objs = json::array();
    // One text object for each row of the screen. Its id is what "#v0" and the like refer to, and
    // its place in the list decides which setting it shows: v0 is music, v11 the language.
    for (int i = 0; i < 12; ++i) {
        objs.push_back({{"id", "v" + std::to_string(i)},
                        {"name", "v" + std::to_string(i)},
                        {"ui", {{"text", ""}}}});
        values.push_back("#v" + std::to_string(i));
    }
    objs.push_back(
        {{"name", "panel"}, {"components", {comp("settings_screen", {{"values", values}})}}});
    load(objs);
    // Two steps down from 100 % read as "80%", while v1, the effects, was left alone and stays at
    // "100%".
    w->store().set_int("opt_music_down", 2);
    w->store().set_int("opt_aim", 2);
    w->store().set_int("opt_lang", 2);
    frames(1);
    EXPECT_EQ(*engine::get_text(*named("v0")), "80%");
    EXPECT_EQ(*engine::get_text(*named("v1")), "100%");
    EXPECT_EQ(*engine::get_text(*named("v5")), "Off");
    EXPECT_EQ(*engine::get_text(*named("v7")), "Off");
    EXPECT_EQ(*engine::get_text(*named("v8")), "Auto");
    EXPECT_EQ(*engine::get_text(*named("v11")), "Deutsch");
}

// ---- the controls' layout

struct ControlsTest : SettingsTest {
    // The panel has the same 1280 by 720 as the screen set at the end, so one unit of layout is
    // one pixel and the tests can compare sizes directly. The two sticks and the fire control are
    // held by a thumb; pause is an ordinary button.
    void SetUp() override {
        SettingsTest::SetUp();
        json controls = ui_box("controls", {0.5f, 0.5f}, {1280, 720});
        controls["children"] = {
            {{"name", "movestick"},
             {"ui",
              {{"anchor", {0.12, 0.2}},
               {"size", {220, 220}},
               {"stick", {{"x", "joyX"}, {"y", "joyY"}}}}}},
            {{"name", "lookstick"},
             {"ui",
              {{"anchor", {0.88, 0.45}},
               {"size", {200, 200}},
               {"stick", {{"x", "JOYXm"}, {"y", "JOYYm"}}}}}},
            {{"name", "shoot"},
             {"ui",
              {{"anchor", {0.88, 0.15}},
               {"offset", {-20, 0}},
               {"size", {150, 150}},
               {"hold", "shoot"}}}},
            {{"id", "pause"},
             {"name", "pause"},
             {"components", {comp("menu_panel")}},
             {"ui",
              {{"anchor", {0.96, 0.94}},
               {"size", {70, 70}},
               {"button",
                {{"target", "#pause"}, {"component", "menu_panel"}, {"operation", "hold"}}}}}}};
        load(json::array({controls}));
        w->input().set_screen({1280, 720});
    }
    // EXPECT_TRUE does not stop the test, so a missing box is still dereferenced on the next line.
    // The reference points into the layout held by the Touch passed in, so callers copy the box or
    // read one field straight away.
    const ui::Box& box(ui::Touch& t, const char* name) {
        const ui::Box* b = t.layout(*w).find(named(name));
        EXPECT_TRUE(b);
        return *b;
    }
};

TEST_F(ControlsTest, LeftHandedMirrorsSticksAndFireButNotButtons) {
    ui::Touch right;
    // Copied before the setting changes, to have the right-handed places to compare with.
    const ui::Box move = box(right, "movestick"), fire = box(right, "shoot"),
                  pause = box(right, "pause");
    w->store().set_int("opt_left", 1);
    // A second Touch, so nothing laid out for the right hand is carried over. Fire sits at 0.88 *
    // 1280 - 20 = 1106.4 and must move to 173.6, which takes turning the offset round as well as
    // the anchor.
    ui::Touch left;
    EXPECT_FLOAT_EQ(box(left, "movestick").center.x, 1280 - move.center.x);
    EXPECT_FLOAT_EQ(box(left, "shoot").center.x, 1280 - fire.center.x);  // offset mirrored too
    EXPECT_FLOAT_EQ(box(left, "movestick").center.y, move.center.y);
    EXPECT_EQ(box(left, "pause").center, pause.center);
}

TEST_F(ControlsTest, StickSizeAndOpacityShapeOnlyTheThumbControls) {
    // Five steps of size make 220 * 1.5 = 330, and four steps of fading leave 1 - 0.4 = 0.6. Size
    // applies to sticks alone, so fire keeps its 150 but fades with them; pause does neither.
    w->store().set_int("opt_stick_size", 5);
    w->store().set_int("opt_stick_fade", 4);
    ui::Touch t;
    EXPECT_FLOAT_EQ(box(t, "movestick").size.x, 330);
    EXPECT_FLOAT_EQ(box(t, "shoot").size.x, 150);
    EXPECT_FLOAT_EQ(box(t, "shoot").alpha, 0.6f);
    EXPECT_FLOAT_EQ(box(t, "movestick").alpha, 0.6f);
    EXPECT_FLOAT_EQ(box(t, "pause").alpha, 1);
}

TEST_F(ControlsTest, LookSensitivityScalesTheLookStickOnly) {
    // Plays a whole touch and returns the axis as it stood while the finger was held off centre. A
    // quarter of the stick's width is half its radius, hence a deflection of 0.5.
    auto drag = [&](const char* stick, const char* axis) {
        ui::Touch t;
        const ui::Box b = box(t, stick);
        t.down(*w, b.center);
        t.move(*w, b.center + engine::vec2(b.size.x * 0.25f, 0));  // half deflection
        // Touches reach the input only through feed, so the axis is read after it. The second
        // feed, after the finger lifts, passes the release on before the next drag begins.
        t.feed(*w);
        const float v = w->input().axis(axis);
        t.up(*w);
        t.feed(*w);
        return v;
    };
    EXPECT_FLOAT_EQ(drag("lookstick", "JOYXm"), 0.5f);
    // Ten steps of 0.1 double the gain: 0.5 * 2 = 1.0 on the look stick, while the move stick
    // still reads 0.5.
    w->store().set_int("opt_look", 10);
    EXPECT_FLOAT_EQ(drag("lookstick", "JOYXm"), 1.0f);
    EXPECT_FLOAT_EQ(drag("movestick", "joyX"), 0.5f);
}

// ---- the string table

TEST(Strings, WholeTextsAndTextWithNumbers) {
    // The first argument of add is the language. A "#" in a key stands for a number in the text,
    // and the numbers found go into the translation in order: "4 of 10 left" matches "# of # left"
    // and fills "#/#" as "4/10".
    engine::Strings s;
    s.add(0, "Rifel", "Rifle");
    s.add(0, "Levels: #", "Level #");
    s.add(1, "Levels: #", "Nivel #");
    s.add(0, "# of # left", "#/#");
    s.add(2, "Day #. Go.", "Tag #. Los.");
    struct Case {
        // A minus sign belongs to the number, as in "Levels: -2", but the full stop after 41 does
        // not. Text with no entry, and a language with no table at all, such as 7, come back as
        // written.
        const char* text;
        int lang;
        const char* shown;
    } cases[] = {
        {"Rifel", 0, "Rifle"},         {"Levels: 3", 0, "Level 3"},
        {"Levels: 12", 1, "Nivel 12"}, {"Levels: -2", 0, "Level -2"},
        {"4 of 10 left", 0, "4/10"},   {"Day 41. Go.", 2, "Tag 41. Los."},
        {"Rifel", 1, "Rifel"},  // not in that language: as written
        {"Unknown 5", 0, "Unknown 5"}, {"120", 0, "120"},
        {"Rifel", 7, "Rifel"},
    };
    for (const Case& c : cases) EXPECT_EQ(s.show(c.text, c.lang), c.shown) << c.text;
}

TEST(Strings, AKeyMissingInOneLanguageNamesFileAndKey) {
    const fs::path d = fresh_dir("strings");
    // A whole content folder on disk, small but complete: the project file has to be there beside
    // the tables for Content to open it. German alone lacks "Bom".
    fs::create_directories(d / "strings");
    std::ofstream(d / "project.json") << R"({"scenes": []})";
    std::ofstream(d / "strings/en.json") << R"({"PLAY": "PLAY", "Bom": "Bombs"})";
    std::ofstream(d / "strings/es.json") << R"({"PLAY": "JUGAR", "Bom": "Bombas"})";
    std::ofstream(d / "strings/de.json") << R"({"PLAY": "SPIELEN"})";
    engine::Content c(d);
    const auto errors = c.validate_all();
    // An assertion that stops the test, because the lines below read errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("de.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"Bom\""), std::string::npos) << errors[0];
    EXPECT_EQ(c.strings().show("Bom", 1), "Bombas");
}

TEST(Strings, TheShippedTablesAreCompleteAndDrawTheirLetters) {
    engine::Strings s;
    std::vector<std::string> errors;
    // Reads the tables from the source tree, so editing a shipped translation can break this test.
    s.load(fs::path(ZF_SOURCE_DIR) / "content/strings", &errors);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(s.show("Bom", 0), "Bombs");
    EXPECT_EQ(s.show("Levels: 3", 0), "Level 3");
    EXPECT_EQ(s.show("Quit the game?", 1), "¿Salir del juego?");
    EXPECT_EQ(s.show("BACK", 2), "ZURÜCK");
}

// ---- aim assist

struct AimTest : SettingsTest {
    // The soldier at the origin facing +Z, a zombie ahead and to the right; optionally a wall.
    void build(float zombie_x, bool wall) {
        // Aiming starts from the child "aim" at height 1, the height of the zombie's centre, and
        // the turn is read from the child "C".
        json player = {{"name", "Player"},
                       {"children", {{{"name", "C"}}, {{"name", "aim"}, {"position", {0, 1, 0}}}}}};
        json zombie = {{"name", "enemy"},
                       {"position", {zombie_x, 1, 10}},
                       {"colliders", {{{"shape", "capsule"}, {"radius", 0.4}, {"height", 1.8}}}}};
        json objs = {player, zombie, {{"name", "assist"}, {"components", {comp("aim_assist")}}}};
        // The wall stands halfway, at z = 5, and reaches from x = -3 to 3. The line to a zombie at
        // x = 1.2 crosses it at x = 0.6, well inside.
        if (wall)
            objs.push_back({{"name", "wall"},
                            {"position", {0, 1, 5}},
                            {"colliders", {{{"shape", "box"}, {"size", {6, 3, 0.3}}}}}});
        load(objs);
        // Set again on each build, since one test builds several scenes and the statics are reset
        // only in SetUp.
        playing();
        game::shooton::shootOOn = true;
    }
    // Yaw in degrees; a newly built scene starts at 0.
    float turned() { return named("Player")->find_child("C")->euler().y; }
};

TEST_F(AimTest, EasesTowardAZombieInTheCone) {
    build(1.2f, false);  // about 6.8 degrees off the line of aim
    w->store().set_int("opt_aim", 1);
    // A sixth of a second: long enough to see the turn begin, while the upper bound of 7 catches a
    // turn that overshoots the zombie.
    frames(10);
    EXPECT_GT(turned(), 1.0f);
    EXPECT_LT(turned(), 7.0f);
}

TEST_F(AimTest, NeverThroughAWallNorOutsideTheConeNorWhenOff) {
    // Setting 1 is on, 2 is off and 0 leaves it to the device: off without a touch screen, on with
    // one. A zombie at x = 5 is about 26.6 degrees off the line of aim, outside the cone.
    struct Case {
        const char* what;
        float x;
        bool wall;
        int setting;
        bool touch;
    } cases[] = {
        {"behind a wall", 1.2f, true, 1, false},
        {"outside the cone", 5.0f, false, 1, false},
        {"default in the runner (no touch)", 1.2f, false, 0, false},
        {"set off on a touch screen", 1.2f, false, 2, true},
    };
    for (const Case& c : cases) {
        // Builds anew for each case, so no turn is carried over from the last one.
        build(c.x, c.wall);
        w->store().set_int("opt_aim", c.setting);
        w->input().set_touch(c.touch);
        frames(10);
        EXPECT_FLOAT_EQ(turned(), 0) << c.what;
    }
    // The same scene and the same setting 0 as the runner's case; only the touch screen differs,
    // so it alone switches the assist on.
    build(1.2f, false);
    w->store().set_int("opt_aim", 0);
    w->input().set_touch(true);  // a phone: on by default
    frames(10);
    EXPECT_GT(turned(), 1.0f);
}

// ---- the welcome

TEST_F(SettingsTest, WelcomeHintsGoOnceDoneAndNeverShowAgain) {
    // Used twice, for a first visit and a return. The hints and the skip button start inactive, so
    // one that shows has been switched on by the welcome.
    auto scene = [&] {
        json objs = json::array();
        for (const char* h : {"move", "look", "fire", "pick", "finish", "skip"})
            objs.push_back({{"id", h}, {"name", h}, {"active", false}, {"ui", {{"text", h}}}});
        objs.push_back(
            {{"name", "welcome"},
             {"components",
              {comp("welcome", {{"hints", {"#move", "#look", "#fire", "#pick", "#finish"}},
                                {"skip_button", "#skip"}})}}});
        objs.push_back({{"name", "enemy"}});
        load(objs);
        playing();
    };
    auto shown = [&](const char* n) { return named(n)->active_self(); };
    scene();
    frames(1);
    EXPECT_TRUE(shown("move") && shown("look") && shown("fire") && shown("skip"));
    EXPECT_FALSE(shown("pick") || shown("finish"));
    // Moving ticks off the move hint alone; look and fire wait for their own controls.
    w->input().set_axis("joyX", 1);
    frames(1);
    EXPECT_FALSE(shown("move"));
    EXPECT_TRUE(shown("look"));
    game::gameOn::gamePause = true;  // hidden while paused
    frames(1);
    EXPECT_FALSE(shown("look"));
    game::gameOn::gamePause = false;
    // A negative axis counts as looking just as a positive one does. With move, look and fire all
    // done, the next hint takes their place.
    w->input().set_axis("JOYXm", -0.5f);
    w->input().set_button("shoot", true);
    frames(1);
    EXPECT_TRUE(shown("pick"));  // the controls are learnt: on to pick-ups
    // Reaching the pick-up hint stores nothing yet; skipping is what writes the key here.
    EXPECT_EQ(w->store().get_int("opt_welcome"), 0);
    call("welcome", "welcome", "skip");
    EXPECT_FALSE(shown("pick") || shown("skip"));
    EXPECT_EQ(w->store().get_int("opt_welcome"), 1);

    // The input belongs to the world and outlasts a scene load. Controls still held would tick off
    // the hints by themselves, and the test would no longer show that the stored key keeps them
    // away.
    w->input().set_axis("joyX", 0);
    w->input().set_axis("JOYXm", 0);
    w->input().set_button("shoot", false);
    scene();  // level 1 again
    frames(2);
    for (const char* h : {"move", "look", "fire", "pick", "finish", "skip"})
        EXPECT_FALSE(shown(h)) << h;
}

// ---- navigation

TEST_F(SettingsTest, BackKeyOnEachScreen) {
    // Each case gives the back key different fields: overlays it closes first, a question to ask,
    // a scene to go to, or a button to press for the player.
    struct Case {
        const char* screen;
        json fields;
        bool overlay_open;
        const char* scene_after;  // null: stays
        bool asked;
    } cases[] = {
        {"settings open on the title",
         {{"overlays", {"#panel"}}, {"ask", "#ask"}},
         true,
         nullptr,
         false},
        {"title", {{"overlays", {"#panel", "#ask"}}, {"ask", "#ask"}}, false, nullptr, true},
        {"map", {{"overlays", {"#ask"}}, {"to", "Home"}}, false, "Home", false},
        {"cut-scene", {{"button", "#skip"}}, false, "Levels", false},
    };
    for (const Case& c : cases) {
        // One scene serves all the cases, and only the panel's state and the fields of back_key
        // change. In the cut-scene the key works through the button: "skip" targets "go", whose
        // movie_over loads the scene named in "lev".
        load({{{"id", "panel"},
               {"name", "panel"},
               {"active", c.overlay_open},
               {"ui", json::object()}},
              {{"id", "ask"}, {"name", "ask"}, {"active", false}, {"ui", json::object()}},
              {{"id", "go"},
               {"name", "go"},
               {"components", {comp("movie_over", {{"lev", "Levels"}})}}},
              {{"id", "skip"},
               {"name", "skip"},
               {"ui",
                {{"text", "SKIP"},
                 {"button",
                  {{"target", "#go"}, {"component", "movie_over"}, {"operation", "go_lev"}}}}}},
              {{"name", "back"}, {"components", {comp("back_key", c.fields)}}}});
        frames(1);
        // Down for one frame and up for the next makes a single press. On the title it must open
        // the question and leave it open, and with settings open it must close them without
        // asking.
        w->input().set_key(engine::Key::Escape, true);
        frames(1);
        w->input().set_key(engine::Key::Escape, false);
        frames(1);
        EXPECT_EQ(w->scene_name(), c.scene_after ? c.scene_after : "t") << c.screen;
        // After a change of scene, panel and ask no longer exist, and named would return null for
        // them.
        if (w->scene_name() != "t") continue;
        EXPECT_FALSE(named("panel")->active_self()) << c.screen;
        EXPECT_EQ(named("ask")->active_self(), c.asked) << c.screen;
    }
}

TEST_F(SettingsTest, NoThanksEndsTheCountdownAsRunningOutWould) {
    load({{{"name", "no"}, {"components", {comp("chance_no")}}}});
    // The button acts only while a second chance is on offer. It sets the time left from 4.2 to 0
    // and leaves the end itself to whatever handles the countdown running out.
    game::gameOn::re_chance = true;
    game::gameOn::hurt_tim = 4.2f;
    call("no", "chance_no", "no_thanks");
    EXPECT_FLOAT_EQ(game::gameOn::hurt_tim, 0);
    // Outside the offer it does nothing.
    game::gameOn::re_chance = false;
    game::gameOn::hurt_tim = 5;
    call("no", "chance_no", "no_thanks");
    EXPECT_FLOAT_EQ(game::gameOn::hurt_tim, 5);
}

TEST_F(SettingsTest, MoreGamesHidesWithoutAnAddress) {
    for (bool set : {true, false}) {
        // Starts from empty settings each time round, so the address from the first pass is gone
        // in the second. The scene is loaded again as well, giving the button a new start.
        content->project().settings = json::object();
        if (set) content->project().settings["maker_url"] = "https://example.com";
        load({{{"name", "more"}, {"ui", json::object()}, {"components", {comp("more_games")}}}});
        frames(1);
        EXPECT_EQ(named("more")->active_self(), set);
    }
}

}  // namespace

namespace {

TEST_F(SettingsTest, PulsesOnABlowTheLastZombieAndNotWhenTurnedOff) {
    // The stored key is a negative one: 0, the value of a fresh store, means vibration is on.
    for (bool off : {false, true}) {
        load({{{"name", "enemy"}}, {{"name", "rumble"}, {"components", {comp("rumble")}}}});
        w->store().set_int("opt_no_vibrate", off ? 1 : 0);
        playing();
        // This frame lets the component see full life before the blow, and taking the pulses
        // afterwards throws away anything queued so far.
        game::gameOn::life = 1;
        frames(1);
        w->take_pulses();
        game::gameOn::life = 0.9f;  // a blow
        frames(1);
        const std::vector<int> blow = w->take_pulses();
        // Zombies are counted by name here: once renamed, no object called "enemy" is left in the
        // scene, and that counts as the last one down.
        named("enemy")->set_name("dead");  // the last one down
        frames(1);
        const std::vector<int> last = w->take_pulses();
        // One more frame with nothing new, so the final check can tell a single pulse from one
        // repeated each frame.
        frames(1);
        if (off) {
            EXPECT_TRUE(blow.empty() && last.empty());
        } else {
            EXPECT_EQ(blow, std::vector<int>{60});
            EXPECT_EQ(last, std::vector<int>{250});
            EXPECT_TRUE(w->take_pulses().empty());  // once, not every frame after
        }
    }
}

}  // namespace

namespace {

// The title as shipped, laid out on phones from 4:3 to 21:9 (the browser's framebuffer and
// density): no two things a player reads or taps overlap.
TEST(Title, NothingOverlapsFromFourThirdsToTwentyOneNinths) {
    // No fixture here, so the statics left by earlier tests are cleared by hand.
    engine::Registry::instance().reset_statics();
    auto content = std::make_shared<engine::Content>(fs::path(ZF_SOURCE_DIR) / "content");
    // Width and height in the browser's units, with the pixels per unit: 844 x 390 at 3 is a
    // framebuffer of 2532 x 1170. The ratios run from 1024:768 to 1680:720.
    struct Screen {
        float w, h, dpr;
    } screens[] = {{1024, 768, 2},   {1280, 720, 1}, {844, 390, 3}, {800, 360, 3},
                   {915, 412, 2.6f}, {1680, 720, 1}, {960, 412, 3}};
    // Three states of the title: as it opens, with the settings shown, and with another of their
    // tabs shown. The second is needed to reach the third, hence >= 1.
    for (int panel = 0; panel < 3; ++panel) {
        engine::World w(content);
        w.load_scene_now("Home");
        for (int i = 0; i < 3; ++i) w.frame(1.0f / 60);
        if (panel >= 1) w.call(*w.find("settings nav"), "menu_panel", "show");
        if (panel == 2) w.call(*w.find("settings tab 1"), "menu_panel", "show");
        w.frame(1.0f / 60);
        for (const Screen& s : screens) {
            ui::Layout l;
            const engine::vec2 fb(s.w * s.dpr, s.h * s.dpr);
            // The last argument is pixels per millimetre, taking 160 units to the inch and 25.4 mm
            // to the inch: a density of 1 gives about 6.3.
            l.build(w, fb, w.project().reference_screen, s.dpr * 160 / 25.4f);
            // These point into the layout's own boxes, so the layout must outlive them and must
            // not be built again while they are in use.
            std::vector<const ui::Box*> seen;
            for (const ui::Box& b : l.boxes()) {
                // Boxes covering the whole screen are left out, since a backdrop overlaps
                // everything on purpose. Of the rest, only those with text or that take a touch
                // matter.
                const bool full = b.size.x >= fb.x && b.size.y >= fb.y;
                if (!full && (!b.text.empty() || ui::interactive(*b.object))) seen.push_back(&b);
            }
            for (std::size_t i = 0; i < seen.size(); ++i)
                for (std::size_t j = i + 1; j < seen.size(); ++j) {
                    const ui::Box &a = *seen[i], &b = *seen[j];
                    // One look stacked over another on purpose (the sound switch's looks).
                    const engine::UiElement &ua = *a.object->ui(), &ub = *b.object->ui();
                    // Both anchor and position must match exactly for a pair to count as stacked;
                    // sharing only one of them is still checked.
                    if (ua.anchor == ub.anchor &&
                        a.object->local_position() == b.object->local_position())
                        continue;
                    // Two boxes overlap when their centres are closer than half their summed sizes
                    // on both axes. Widths of 100 and 60 need 80 between centres: exactly 80 only
                    // touches and passes, while 79 fails if the heights overlap too.
                    const engine::vec2 d = glm::abs(a.center - b.center);
                    const engine::vec2 room = (a.size + b.size) * 0.5f;
                    EXPECT_FALSE(d.x < room.x && d.y < room.y)
                        << a.object->name() << " and " << b.object->name() << " at " << s.w << "x"
                        << s.h << " (screen " << panel << "): " << a.center.x << "," << a.center.y
                        << " " << a.size.x << "x" << a.size.y << " / " << b.center.x << ","
                        << b.center.y << " " << b.size.x << "x" << b.size.y;
                }
        }
    }
}

}  // namespace
