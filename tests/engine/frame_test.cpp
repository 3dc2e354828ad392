// The frame loop: start before the first step, spawning, removal, scenes, time scale.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/scene/body.h"

#include "probe.h"

using engine::World;
using nlohmann::json;
using namespace enginetest;

namespace {

// Builds an object with one labelled probe. Keys in extra are written last and replace those of
// the same name, so passing "components" swaps out the whole list, probe included.
json probe_obj(const std::string& name, const std::string& label, json extra = json::object()) {
    json o = {{"name", name},
              {"components", {{{"type", "probe"}, {"fields", {{"label", label}}}}}}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}

// Component statics and the journal outlive a single test, so both are cleared before each one.
// Otherwise counts and lines from an earlier test would leak into the next.
struct FrameTest : ::testing::Test {
    std::shared_ptr<engine::Content> content = std::make_shared<engine::Content>();
    void SetUp() override {
        engine::Registry::instance().reset_statics();
        journal().clear();
    }
    std::vector<std::string> of(const std::string& label) {
        std::vector<std::string> out;
        // Journal lines look like "start a@1". Searching for the label with the space before it
        // and the @ after it keeps "a" from matching "a1".
        for (auto& l : journal().lines)
            if (l.find(" " + label + "@") != std::string::npos) out.push_back(l);
        return out;
    }
};

// Spawns its template in the update of frame `at`.
class spawner : public engine::Component {
public:
    engine::Prefab what;
    int at = 2;
    static void reflect(engine::ClassBuilder<spawner>& b) {
        b.field("what", &spawner::what).field("at", &spawner::at);
    }
    void update() override {
        // The frame number equals the chosen value in one frame only, so the template is spawned
        // once.
        if (world().time().frame == at) world().spawn(what, {0, 0, 0}, {1, 0, 0, 0});
    }
};
ZF_COMPONENT(spawner, "spawner");

// Removes its object in the update of frame `at`, after `delay` seconds of game clock.
class remover : public engine::Component {
public:
    int at = 1;
    float delay = 0;
    static void reflect(engine::ClassBuilder<remover>& b) {
        b.field("at", &remover::at).field("delay", &remover::delay);
    }
    void update() override {
        // With a delay of 0 the object goes at the end of the current frame.
        if (world().time().frame == at) world().destroy(object(), delay);
    }
};
ZF_COMPONENT(remover, "remover");

// In frame 1, from the pass named by `in`, makes "kid": a probe and an animator whose clip pings
// the probe as it begins.
class breeder : public engine::Component {
public:
    std::string in;
    static void reflect(engine::ClassBuilder<breeder>& b) { b.op("breed", &breeder::breed); }
    void start() override { when("start"); }
    void update() override { when("update"); }
    void on_application_pause(bool) override { when("pause"); }
    void breed() { when("event"); }
    static std::shared_ptr<const engine::AnimController> pinger(const char* call) {
        return engine::AnimController::parse(
            {{"states",
              {{{"name", "a"},
                {"clip", {{"length", 1}, {"events", {{{"time", 0}, {"call", call}}}}}}}}}},
            "animators/test");
    }

private:
    void when(const char* pass) {
        if (in != pass || world().time().frame != 1) return;
        auto& kid = world().create("kid");
        kid.add<probe>().label = "kid";
        kid.add_animator().controller = pinger("ping");
    }
};
ZF_COMPONENT(breeder, "test_breeder");

}  // namespace

TEST_F(FrameTest, StartRunsOnceBeforeTheFirstUpdate) {
    content->add_scene("s", {{"objects", {probe_obj("a", "a")}}});
    World w(content);
    w.load_scene_now("s");
    for (int i = 0; i < 3; ++i) w.frame(1.0f / 60);
    // The number after @ is the frame. Awake comes with the load, at frame 0; start and the first
    // update share frame 1. Comparing the whole list also rules out a second start.
    EXPECT_EQ(of("a"), (std::vector<std::string>{"awake a@0", "start a@1", "update a@1",
                                                 "update a@2", "update a@3"}));
    EXPECT_EQ(probe::starts, 1);
}

TEST_F(FrameTest, ObjectSpawnedDuringAFrameStartsAtTheNextBeforeItsOwnFirstUpdate) {
    content->add_resource("Prefab/kid", probe_obj("kid", "kid"));
    content->add_scene(
        "s", {{"objects",
               {{{"name", "sp"},
                 {"components",
                  {{{"type", "spawner"}, {"fields", {{"what", "Prefab/kid"}, {"at", 2}}}}}}}}}});
    World w(content);
    w.load_scene_now("s");
    for (int i = 0; i < 4; ++i) w.frame(1.0f / 60);
    // The spawn happens during the updates of frame 2. The new object wakes at once but is neither
    // started nor updated until frame 3.
    EXPECT_EQ(of("kid"), (std::vector<std::string>{"awake kid@2", "start kid@3", "update kid@3",
                                                   "update kid@4"}));
    EXPECT_EQ(w.count("kid"), 1u);
}

// An object made during a pass of the frame is left out of that pass: made in start it starts
// next frame, made in an update or an animation event it animates next frame, and made by the
// pause handler it hears no pause (a kid made earlier does). Made before the frame's updates, it
// animates in that frame.
TEST_F(FrameTest, ObjectsMadeDuringAPassWaitForTheNextOne) {
    struct Case {
        const char* in;
        std::vector<std::string> kid;
    };
    const Case cases[] = {
        {"start", {"ping kid@1", "pause kid@1", "start kid@2", "update kid@2"}},
        {"update", {"pause kid@1", "start kid@2", "update kid@2", "ping kid@2"}},
        {"event", {"pause kid@1", "start kid@2", "update kid@2", "ping kid@2"}},
        {"pause", {"start kid@2", "update kid@2", "ping kid@2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        journal().clear();
        World w;
        auto& parent = w.create("parent");
        parent.add<breeder>().in = c.in;
        if (std::string(c.in) == "event")
            parent.add_animator().controller = breeder::pinger("breed");
        w.frame(1.0f / 60);
        w.application_pause(true);
        w.frame(1.0f / 60);
        EXPECT_EQ(of("kid"), c.kid);
    }
}

TEST_F(FrameTest, RemovalAtTheEndOfTheFrameAndAfterADelay) {
    struct Case {
        float delay;
        int gone_after_frame;  // first frame after which the object is no longer found
    };
    // dt 0.1: the clock reads 0.1 at frame 1; a delay of 0.25 is due at 0.35, so frame 4.
    for (Case c : {Case{0, 1}, Case{0.25f, 4}}) {
        content->add_scene(
            "s",
            {{"objects",
              {probe_obj(
                  "victim", "v",
                  {{"components",
                    {{{"type", "probe"}, {"fields", {{"label", "v"}}}},
                     {{"type", "remover"}, {"fields", {{"at", 1}, {"delay", c.delay}}}}}}})}}});
        World w(content);
        w.load_scene_now("s");
        // The handle tests false once the object is gone, so it can be checked without keeping a
        // raw pointer.
        engine::ObjRef handle = w.find("victim")->ref();
        int gone = 0;
        // Stops at the first frame after which the handle is empty. If that does not happen within
        // 6 frames, gone stays 0 and the comparison below fails.
        for (int f = 1; f <= 6 && !gone; ++f) {
            w.frame(0.1f);
            if (!handle)
                gone = f;
            else
                EXPECT_EQ(w.find("victim"), handle.get());
        }
        EXPECT_EQ(gone, c.gone_after_frame) << "delay " << c.delay;
        EXPECT_EQ(w.find("victim"), nullptr);
    }
}

TEST_F(FrameTest, SceneRequestIsCarriedOutAfterTheFrameKeepingKeepAliveObjectsAndStatics) {
    content->add_scene(
        "one",
        {{"objects", {probe_obj("a", "a"), probe_obj("music", "m", {{"keep_alive", true}})}}});
    content->add_scene("two", {{"objects", {probe_obj("b", "b")}}});
    World w(content);
    w.load_scene_now("one");
    w.frame(1.0f / 60);
    ASSERT_EQ(probe::starts, 2);
    engine::ObjRef a = w.find("a")->ref(), music = w.find("music")->ref();
    w.load_scene("two");
    EXPECT_TRUE(a) << "the request waits for the end of the frame";
    // Still runs frame 2 in scene "one" and then makes the change, so "a" is gone and "b" is awake
    // but not started when the call returns.
    w.frame(1.0f / 60);
    EXPECT_FALSE(a);
    EXPECT_TRUE(music);
    EXPECT_EQ(w.scene_name(), "two");
    ASSERT_NE(w.find("b"), nullptr);
    EXPECT_EQ(probe::starts, 2) << "statics survive the change; b has not started yet";
    w.frame(1.0f / 60);
    EXPECT_EQ(probe::starts, 3);
    // The frame counter runs on across the change: the first frame in scene "two" is number 3.
    EXPECT_EQ(of("m").back(), "update m@3") << "the kept object goes on being stepped";
}

TEST_F(FrameTest, SceneByBuildIndexAndUnknownScenes) {
    // The build index is the position in this list, so "zero" is 0 and "one" is 1.
    content->project().scenes = {"zero", "one"};
    content->add_scene("zero", {{"objects", json::array()}});
    content->add_scene("one", {{"objects", {probe_obj("b", "b")}}});
    World w(content);
    w.load_scene_now("zero");
    EXPECT_EQ(w.build_index(), 0);
    // Like a request by name, a request by index is carried out by the next frame.
    w.load_scene(1);
    w.frame(1.0f / 60);
    EXPECT_EQ(w.build_index(), 1);
    EXPECT_THROW(w.load_scene_now("nowhere"), engine::ContentError);
    EXPECT_EQ(w.scene_name(), "one") << "a failed load leaves the scene as it was";
    EXPECT_NE(w.find("b"), nullptr);
}

// At scale 0 the frame counter still reaches 5, while the clock and the accumulator for physics
// steps stay at exactly 0.
TEST_F(FrameTest, TimeScaleZeroFreezesTimeAndPhysicsButNotFrames) {
    World w;
    w.time().time_scale = 0;
    for (int i = 0; i < 5; ++i) w.frame(1.0f / 60);
    EXPECT_EQ(w.time().frame, 5);
    EXPECT_EQ(w.time().time, 0.0f);
    EXPECT_EQ(w.time().accumulator, 0.0f);
    w.time().time_scale = 1;
    w.frame(1.0f);  // capped at a third of a second
    EXPECT_FLOAT_EQ(w.time().time, 1.0f / 3.0f);
}

// A press or lift is queued and delivered in the next frame, hence "down" at 1 and "up" at 2. The
// pause call reaches the probes at once: its line is the last one and still carries frame 2, with
// no further frame run.
TEST_F(FrameTest, PointerPressAndLiftGoToThePressedObjectAndPauseReachesEveryone) {
    content->add_scene("s", {{"objects", {probe_obj("btn", "btn"), probe_obj("other", "o")}}});
    World w(content);
    w.load_scene_now("s");
    w.press(w.find("btn"));
    w.frame(1.0f / 60);
    w.release();
    w.frame(1.0f / 60);
    w.application_pause(true);
    auto lines = of("btn");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "down btn@1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "up btn@2"), lines.end());
    EXPECT_EQ(lines.back(), "pause btn@2");
    EXPECT_EQ(of("o").back(), "pause o@2");
}

TEST_F(FrameTest, StaticsResetToClassStart) {
    probe::starts = 9;
    engine::Registry::instance().reset_statics();
    EXPECT_EQ(probe::starts, 0);
    const auto* s = engine::Registry::instance().find("probe")->shared("starts");
    ASSERT_NE(s, nullptr);
    // Changed after the lookup on purpose: get() must read the current value and not one stored
    // when the entry was found.
    probe::starts = 4;
    EXPECT_EQ(s->get(), json(4));
}

// Starting follows the order in which objects were created, not the order in which components were
// added: a2 is added after c but starts before b and c. Components that cannot start yet are left
// waiting, b until its object is shown again and a3 until it is enabled.
TEST_F(FrameTest, ComponentsStartInCreationOrderOnceTheyFindTheirObjectActiveAndEnabled) {
    World w;
    auto& a = w.create("a");
    auto& b = w.create("b");
    auto& c = w.create("c");
    a.add<probe>().label = "a1";
    b.add<probe>().label = "b";
    b.set_active(false);
    w.frame(1.0f / 60);  // a1 starts; b waits while hidden; c has nothing yet
    c.add<probe>().label = "c";
    a.add<probe>().label = "a2";  // an older object gains a component after a newer one did
    b.set_active(true);
    auto& a3 = a.add<probe>();
    a3.label = "a3";
    a3.enabled = false;
    w.frame(1.0f / 60);
    a3.enabled = true;
    w.frame(1.0f / 60);
    std::vector<std::string> seen;
    // Keeps every start line and everything from frame 2. Only three frames run, so "@2" cannot
    // match a higher number such as 20. The updates of frames 1 and 3 are left out.
    for (auto& l : journal().lines)
        if (l.rfind("start ", 0) == 0 || l.find("@2") != std::string::npos) seen.push_back(l);
    EXPECT_EQ(seen, (std::vector<std::string>{"start a1@1", "start a2@2", "start b@2", "start c@2",
                                              "update a1@2", "update a2@2", "update b@2",
                                              "update c@2", "start a3@3"}));
}

// A step too small to change the time left would never end the frame; any step takes at most
// Time::max_steps a frame, and the shortest step content may set never reaches that.
TEST_F(FrameTest, PhysicsStepsPerFrameAreCapped) {
    struct Case {
        float step;
        int steps;  // physics steps the longest frame takes; 0: too small for Bullet to move
    };
    for (const Case c : {Case{1e-30f, 0}, Case{1e-45f, 0}, Case{1e-5f, engine::Time::max_steps},
                         Case{engine::kMinFixedStep, 333}}) {
        World w;
        w.set_fixed_step(c.step);
        auto& o = w.create("falling");
        o.add_body();
        o.add_collider();
        w.frame(engine::Time::max_delta);
        w.frame(engine::Time::max_delta);
        EXPECT_EQ(w.time().frame, 2) << c.step;
        // Falling from rest, the body's speed tells how much simulated time passed.
        const float expected = 9.81f * c.step * static_cast<float>(2 * c.steps);
        EXPECT_NEAR(-o.body()->velocity().y, expected, expected * 0.01f) << c.step;
    }
}
