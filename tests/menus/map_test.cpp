// The level select map: level buttons, pages, the scroll stick and the random pick.
#include <optional>
#include <set>

#include "engine/scene/collider.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"
#include "game/menus/Select_lev.h"
#include "game/menus/levelCheck.h"
#include "menus_fixture.h"

using namespace mtest;
using game::gameOn;
using game::Select_lev;
namespace key = game::vocab::key;

namespace {

// Button n with its lock overlay, number text and highlight as children.
json level_button(int n, bool keep_alive = false) {
    const std::string s = std::to_string(n);
    // The number goes into each id, so the "#" references in the component fields stay within
    // their own button: button 3 points to "#lock3", "#text3" and "#shine3".
    json b = {{"id", "b" + s},
              {"name", "level" + s},
              {"keep_alive", keep_alive},
              {"colliders", {{{"shape", "box"}}}},
              {"children",
               {{{"id", "lock" + s}, {"name", "lock" + s}},
                {{"id", "text" + s}, {"name", "text" + s}, {"text3d", json::object()}},
                {{"id", "shine" + s}, {"name", "shine" + s}, {"renderer", json::object()}}}}};
    return with_component(b, "levelCheck",
                          {{"levelnumber", n},
                           {"lockscreen", "#lock" + s},
                           {"leveltext", "#text" + s},
                           {"shine", "#shine" + s}});
}

json buttons(int count) {
    json objs = json::array();
    for (int n = 1; n <= count; ++n) objs.push_back(level_button(n));
    return objs;
}

// The highlight colours that expect_states looks for: white for locked, blue for finished and
// green for current.
const engine::vec4 kWhite{1, 1, 1, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

}  // namespace

// Adds one check that compares a whole row of level buttons with a short string. It reads the live
// objects, so at least one frame must have run after loading or after a change to the stored
// level.
struct MapTest : MenuTest {
    // 'C' current, 'F' finished, 'L' locked, for buttons 1, 2, ...
    void expect_states(const std::string& states) {
        // In "FFCLL" index 2 is 'C', so button 3 must be the current one. The ASSERT below leaves
        // only this helper; the calling test carries on.
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string s = std::to_string(i + 1);
            SCOPED_TRACE("button " + s);
            engine::GameObject* b = named("level" + s);
            ASSERT_NE(b, nullptr);
            const char st = states[i];
            EXPECT_EQ(b->get<game::levelCheck>()->levelcheck, s);
            EXPECT_EQ(named("text" + s)->text3d()->text, s);
            EXPECT_EQ(named("lock" + s)->active_self(), st == 'L');
            // Only the current level keeps its collider. Finished levels have no lock overlay, yet
            // they take no taps either.
            EXPECT_EQ(b->collider()->enabled(), st == 'C');
            EXPECT_EQ(named("shine" + s)->renderer()->color, st == 'C'   ? kGreen
                                                             : st == 'F' ? kBlue
                                                                         : kWhite);
        }
    }
};

// A missing level and a negative one are both written back as 1 in the first frame. Level 9 is
// beyond the five buttons, so it stays as stored and all five show as finished.
TEST_F(MapTest, ButtonsShowTheirStateFromTheStoredLevel) {
    struct Case {
        std::optional<int> stored;
        int stored_after;
        std::string states;
    } cases[] = {
        {std::nullopt, 1, "CLLLL"},  // first run
        {-2, 1, "CLLLL"},
        {1, 1, "CLLLL"},
        {3, 3, "FFCLL"},
        {5, 5, "FFFFC"},
        {9, 9, "FFFFF"},
    };
    for (const auto& c : cases) {
        // Builds a new content, a new world and fresh statics for the case. Object pointers from
        // the case before are dead after this.
        SetUp();
        SCOPED_TRACE(c.stored ? *c.stored : 0);
        if (c.stored) w->store().set_int(key::level, *c.stored);
        load(buttons(5));
        frame();
        EXPECT_EQ(w->store().get_int(key::level), c.stored_after);
        expect_states(c.states);
    }
}

TEST_F(MapTest, AChangedStoredLevelShowsOnTheNextFrame) {
    // The scene is loaded only once here, so the second set of states can only come from the
    // buttons reading the store again while they run.
    w->store().set_int(key::level, 2);
    load(buttons(4));
    frame();
    expect_states("FCLL");
    w->store().set_int(key::level, 3);  // a win exit elsewhere
    frame();
    expect_states("FFCL");
}

TEST_F(MapTest, OnlyTheCurrentLevelStartsWhenTapped) {
    // Stored level 3; each button is tapped in the map's very first frame, before any step ran.
    for (int n = 1; n <= 5; ++n) {
        SetUp();
        SCOPED_TRACE(n);
        w->store().set_int(key::level, 3);
        json objs = buttons(5);
        // Without this the tapped button would go away with scene "t", and the scale checks after
        // the lift would read through a dead pointer.
        objs[n - 1] = level_button(n, /*keep_alive=*/true);  // to see it after the scene change
        load(objs);
        // A value no button carries, so an unchanged 42 proves that the tap left the level alone.
        gameOn::level = 42;
        engine::GameObject* b = named("level" + std::to_string(n));
        w->press(b);
        frame();
        const bool current = n == 3;
        // The press alone grows the button and plays the clip, and only on the current level. The
        // scene request and the change of gameOn::level are checked after the lift.
        EXPECT_FLOAT_EQ(b->local_scale().x, current ? 1.01f : 1.0f);
        EXPECT_FLOAT_EQ(b->local_scale().y, current ? 1.01f : 1.0f);
        EXPECT_EQ(b->audio()->plays(), current ? 1 : 0);
        EXPECT_EQ(b->audio()->clip ? b->audio()->clip->path : "", current ? "sound/button" : "");
        w->release();
        frame();
        EXPECT_EQ(scene(), current ? "3" : "t");
        EXPECT_EQ(gameOn::level, current ? 3 : 42);
        EXPECT_FLOAT_EQ(b->local_scale().x, 1.0f);
        EXPECT_FLOAT_EQ(b->local_scale().y, 1.0f);
    }
}

TEST_F(MapTest, FirstRunStartsLevelOne) {
    // Nothing is stored, so the first frame makes level 1 current and level 2 locked. The locked
    // button has to be tapped first, because the tap on level 1 replaces the scene that holds
    // both.
    load(buttons(2));
    frame();
    tap(named("level2"));
    EXPECT_EQ(scene(), "t");
    tap(named("level1"));
    EXPECT_EQ(scene(), "1");
    EXPECT_EQ(gameOn::level, 1);
}

namespace {

// Builds a map with the given number of pages, one object that lists them in order, and three page
// buttons. The loop index is also the button's "but" value: 0 turns forward, 1 turns back, and 2
// does neither.
json paged_map(int pages) {
    json objs = json::array();
    json refs = json::array();
    for (int p = 0; p < pages; ++p) {
        objs.push_back({{"id", "pg" + std::to_string(p)}, {"name", "page" + std::to_string(p)}});
        refs.push_back("#pg" + std::to_string(p));
    }
    objs.push_back(with_component({{"name", "pages"}}, "Select_lev", {{"obj", refs}}));
    const char* names[] = {"next", "prev", "odd"};
    for (int but = 0; but < 3; ++but)
        objs.push_back(with_component({{"name", names[but]},
                                       {"colliders", {{{"shape", "box"}}}},
                                       {"renderer", json::object()}},
                                      "on_lev_page", {{"but", but}}));
    return objs;
}

}  // namespace

// Works on scenes made by paged_map. The page number is a static of Select_lev, while the visible
// page is object state that follows it a frame later, so the tests check the two separately.
struct PagesTest : MenuTest {
    // The one page shown, or -1 when none or several are.
    int shown(int pages) const {
        // The count is kept apart from the index so that two visible pages give -1 instead of
        // passing as the later one.
        int found = -1, count = 0;
        for (int p = 0; p < pages; ++p)
            if (named("page" + std::to_string(p))->active()) found = p, ++count;
        return count == 1 ? found : -1;
    }
    void click(const char* button, int times = 1) {
        for (int i = 0; i < times; ++i) tap(named(button));
    }
};

TEST_F(PagesTest, PageButtonsStopAtTheFirstAndLastPage) {
    load(paged_map(5));
    frame();
    EXPECT_EQ(shown(5), 0);
    EXPECT_EQ(named("next")->renderer()->color, engine::vec4(1, 0, 0, 1));
    // The limit is the number of pages, not the last index: five pages are numbered 0 to 4.
    EXPECT_EQ(Select_lev::lev_limit, 5);

    struct Step {
        const char* button;
        int times, page;
    } steps[] = {{"next", 1, 1}, {"next", 6, 4}, {"odd", 2, 4}, {"prev", 2, 2}, {"prev", 9, 0}};
    // Each step starts from the page the last one left. From page 1, six taps on "next" stop at 4;
    // "odd" changes nothing; two taps on "prev" give 2, and nine more stop at 0.
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " x" + std::to_string(s.times));
        click(s.button, s.times);
        EXPECT_EQ(Select_lev::lev_page, s.page);
        frame();  // the pages follow in the next frame's step
        EXPECT_EQ(shown(5), s.page);
    }
}

TEST_F(PagesTest, PressGrowsLogsDownAndLiftShrinks) {
    load(paged_map(2));
    frame();
    engine::GameObject* next = named("next");
    w->press(next);
    frame();
    EXPECT_FLOAT_EQ(next->local_scale().x, 1.1f);
    EXPECT_FLOAT_EQ(next->local_scale().y, 1.1f);
    // Holds the lines of the latest frame only, which is why it is empty again after the lift.
    EXPECT_EQ(w->log().frame_lines(), std::vector<std::string>{"down"});
    EXPECT_EQ(Select_lev::lev_page, 0);  // the page turns on the lift
    w->release();
    frame();
    EXPECT_FLOAT_EQ(next->local_scale().x, 1.0f);
    EXPECT_TRUE(w->log().frame_lines().empty());
    EXPECT_EQ(Select_lev::lev_page, 1);
}

TEST_F(PagesTest, ThePageSurvivesLeavingTheMap) {
    load(paged_map(5));
    frame();
    click("next", 2);
    // The page lives in a static, so it outlasts the scene. The test has to stay in one world,
    // since SetUp would reset the statics and the page with them.
    w->load_scene_now("Home");
    frame();
    load(paged_map(5));
    frame();
    EXPECT_EQ(shown(5), 2);
}

TEST_F(PagesTest, APagePastTheLastHidesEveryPage) {
    // Pages run from 0 to 4, so 5 is one past the end. It is set before the load so that the first
    // frame already works with it.
    Select_lev::lev_page = 5;
    load(paged_map(5));
    frame();
    for (int p = 0; p < 5; ++p) EXPECT_FALSE(named("page" + std::to_string(p))->active()) << p;
    click("prev");  // and the previous-page button brings a page back
    frame();
    EXPECT_EQ(shown(5), 4);
}

// At full stick the map moves 10 units a second. In the second case half a stick for 30 frames
// moves it 2.5 on each axis, from (-5, 2) to (-2.5, -0.5). In the third, two seconds would reach
// 20 but stop at 8. The first case raises xa to 100 so that 10 is not cut off.
TEST_F(MenuTest, MapScrollsTenUnitsASecondWithinItsBounds) {
    struct Case {
        engine::vec3 start;
        float ax, ay;
        int frames;
        json fields;
        engine::vec3 end;
    } cases[] = {
        {{0, 0, 0}, 1, 0, 60, {{"xa", 100}}, {10, 0, 0}},                  // one second, full right
        {{-5, 2, 3}, 0.5f, -0.5f, 30, json::object(), {-2.5f, -0.5f, 3}},  // no clamp keeps z
        {{0, 0, 3}, 1, 0, 120, json::object(), {8, 0, 0}},                 // clamps put z to 0
        {{0, 0, 3}, -1, 0, 120, json::object(), {-8, 0, 0}},
        {{0, 0, 3}, 0, 1, 180, json::object(), {0, 14, 0}},
        {{0, 0, 3}, 0, -1, 180, json::object(), {0, -14, 0}},
        {{7, 13, 0}, 1, 1, 30, json::object(), {8, 14, 0}},
        {{0, 0, 0}, 1, 0, 60, {{"joyx", "padX"}}, {0, 0, 0}},  // reads its own axis name
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " " << c.fields.dump());
        json map =
            with_component({{"name", "map"}, {"position", {c.start.x, c.start.y, c.start.z}}},
                           "mapscroll", c.fields);
        load(json::array({map}));
        w->input().set_axis("JoyX", c.ax);
        w->input().set_axis("JoyY", c.ay);
        engine::GameObject* m = named("map");
        // The x bound comes from the case's fields, with 8 when it gives none; the y bound of 14
        // is the same in all cases.
        const float xa = c.fields.value("xa", 8.0f);
        for (int i = 0; i < c.frames; ++i) {
            frame();
            // Checked in every frame, so a map that overshoots and is pulled back later still
            // fails.
            ASSERT_LE(std::abs(m->position().x), xa) << "frame " << i + 1;
            ASSERT_LE(std::abs(m->position().y), 14.0f) << "frame " << i + 1;
        }
        EXPECT_NEAR(m->position().x, c.end.x, 1e-4f);
        EXPECT_NEAR(m->position().y, c.end.y, 1e-4f);
        // Exact, because z is either left alone or set to 0 by a clamp, and never built up from
        // steps as x and y are.
        EXPECT_EQ(m->position().z, c.end.z);
    }
}

TEST_F(MenuTest, RandomPickShowsOneObjectAndEachCanComeUp) {
    std::set<int> seen;
    for (int seed = 1; seed <= 40; ++seed) {
        SetUp();
        // Each SetUp makes a new world, so its random source is seeded again, before the load and
        // the first frame in which the pick shows.
        w->random().seed(seed);
        load({{{"id", "a"}, {"name", "o0"}},
              {{"id", "b"}, {"name", "o1"}},
              {{"id", "c"}, {"name", "o2"}},
              with_component({{"name", "pick"}}, "Select_Obs", {{"obj", {"#a", "#b", "#c"}}})});
        frame();
        int shown = 0;
        for (int i = 0; i < 3; ++i)
            if (named("o" + std::to_string(i))->active()) ++shown, seen.insert(i);
        EXPECT_EQ(shown, 1) << "seed " << seed;
    }
    // One seed can show only one object, so reaching all three takes the results of all the seeds
    // together. Fixed seeds keep the outcome the same from run to run.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}
