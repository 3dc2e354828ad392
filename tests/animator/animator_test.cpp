/*
 * Checks the animator from the parsing of a controller to the poses and calls it makes on a game
 * object. A controller is parsed from JSON and handed to the animator; parameters then choose a
 * state, and each advance moves that state's clip on, poses child objects and calls operations by
 * name on the object's components. A probe component writes each call with its frame number into a
 * global list, which the tests compare in full, so an extra, missing or late call shows up. Time
 * moves by hand-picked steps, which makes the expected frames computable.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

using engine::Animator;
using engine::AnimController;
using engine::GameObject;
using engine::vec3;
using json = nlohmann::json;

namespace {

// What the probe saw: "operation@frame".
std::vector<std::string> g_fired;
// Counts the calls of advance made through run, not world frames: world.frame leaves it alone.
int g_frame = 0;
std::shared_ptr<const AnimController> g_swap_to;  // what the "swap" operation installs

// Events name their operation as a string, so a method here can be called by a clip once reflect
// has registered it under that name.
class AnimProbe : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<AnimProbe>& b) {
        b.op("shoot_on", &AnimProbe::shoot_on)
            .op("ani_return", &AnimProbe::ani_return)
            .op("mark", &AnimProbe::mark)
            .op("read_pose", &AnimProbe::read_pose)
            .op("swap", &AnimProbe::swap);
    }
    void shoot_on() { note("shoot_on"); }
    void ani_return() { note("ani_return"); }
    void mark() { note("mark"); }
    // Reads the arm's position at the moment of the event, which shows whether tracks were applied
    // before events. Without an arm child it notes -1, and to_string gives six decimals, so 0.5
    // reads as 0.500000.
    void read_pose() {
        const GameObject* arm = object().find_child("arm");
        note("read_pose x=" + std::to_string(arm ? arm->local_position().x : -1.0f));
    }
    // The note comes first, then the controller is replaced while advance is still handling the
    // event that called this.
    void swap() {
        note("swap");
        object().animator()->controller = g_swap_to;
    }

private:
    void note(const std::string& what) { g_fired.push_back(what + "@" + std::to_string(g_frame)); }
};
// The string is the name under which the fixture asks the registry for a new probe.
ZF_COMPONENT(AnimProbe, "test_anim_probe");

// A component without any of the operations: events must pass it by.
class Bystander : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<Bystander>&) {}
};
ZF_COMPONENT(Bystander, "test_anim_bystander");

// The second argument becomes the controller's path. Content that breaks the format throws a
// runtime_error.
std::shared_ptr<const AnimController> parse(const char* text) {
    return AnimController::parse(json::parse(text), "animators/test");
}

// The soldier's firing clip, in short: a shot at 0.1 and the end of the animation at 0.4.
const char* kFiring = R"({
  "parameters": {"pos": "int", "shootpos": "float"},
  "states": [
    {"name": "idle", "when": [["pos", "!=", 2]], "clip": {"length": 1, "loop": true}},
    {"name": "fire", "when": [["pos", "==", 2]],
     "clip": {"length": 0.4, "events": [{"time": 0.4, "call": "ani_return"},
                                        {"time": 0.1, "call": "shoot_on"}]}}
  ]})";

class AnimatorTest : public ::testing::Test {
protected:
    // The globals outlive a test, so they are cleared here. The bystander is added ahead of the
    // probe, so an event has to get past a component that lacks the operation.
    void SetUp() override {
        g_fired.clear();
        g_frame = 0;
        g_swap_to = nullptr;
        obj = &world.create("soldier");
        obj->add_component(engine::Registry::instance().create("test_anim_bystander"));
        obj->add_component(engine::Registry::instance().create("test_anim_probe"));
        anim = &obj->add_animator();
    }
    // Runs `frames` frames of `dt`, numbering them on from the last run.
    void run(int frames, float dt) {
        // Calls advance directly instead of running the world, so the test alone decides how much
        // time passes. The number goes up first, so the first frame is 1.
        for (int i = 0; i < frames; ++i) {
            ++g_frame;
            anim->advance(*obj, dt);
        }
    }

    // The world creates the object and its animator; the two pointers below refer into it and do
    // not own anything. Each test gets a fresh fixture and so a fresh world.
    engine::World world;
    GameObject* obj = nullptr;
    Animator* anim = nullptr;
};

TEST(AnimController, RejectsBadControllersWithAClearMessage) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;  // a part of the error
    };
    // Messages are matched in part, mostly with the place of the error, such as states[0] or
    // keys[1]. In the duplicate case the second "a" could also never play, as the first has no
    // conditions, so the name check has to come before the reachability check. An event at 0.5 in
    // a clip of 0.4 is refused, while one exactly at the end, as in kFiring, is allowed.
    const Case cases[] = {
        {"unknown top key", R"({"states": [{"name": "a"}], "layers": []})",
         "unknown key \"layers\""},
        {"no states", R"({"parameters": {}})", "\"states\" must be a non-empty array"},
        {"parameter type", R"({"parameters": {"pos": "bool"}, "states": [{"name": "a"}]})",
         "parameter \"pos\": unknown type bool"},
        {"undeclared parameter",
         R"({"parameters": {"pos": "int"}, "states": [{"name": "a", "when": [["pso", "==", 1]]}]})",
         "states[0] \"a\": when[0]: unknown parameter \"pso\""},
        {"bad comparison",
         R"({"parameters": {"pos": "int"}, "states": [{"name": "a", "when": [["pos", "=<", 1]]}]})",
         "unknown comparison \"=<\""},
        {"int compared with a fraction",
         R"({"parameters": {"pos": "int"}, "states": [{"name": "a", "when": [["pos", "==", 1.5]]}]})",
         "not a whole number"},
        {"malformed condition",
         R"({"parameters": {"pos": "int"}, "states": [{"name": "a", "when": [["pos", "=="]]}]})",
         "must be [parameter, op, value]"},
        {"unknown state key", R"({"states": [{"name": "a", "clip": {}, "exit": 1}]})",
         "states[0] \"a\": unknown key \"exit\""},
        {"duplicate state", R"({"states": [{"name": "a", "when": []}, {"name": "a"}]})",
         "a second state"},
        {"unreachable state", R"({"states": [{"name": "a"}, {"name": "b"}]})",
         "states[1] \"b\": can never play: the state \"a\" before it has no conditions"},
        {"unknown clip key", R"({"states": [{"name": "a", "clip": {"lenght": 1}}]})",
         "states[0] \"a\": clip: unknown key \"lenght\""},
        {"looping without length", R"({"states": [{"name": "a", "clip": {"loop": true}}]})",
         "a looping clip needs a length above 0"},
        {"bad property",
         R"({"states": [{"name": "a", "clip": {"length": 1, "tracks": [{"property": "color", "keys": [[0, [1, 1, 1]]]}]}}]})",
         "clip: tracks[0]: unknown property \"color\""},
        {"keys out of order",
         R"({"states": [{"name": "a", "clip": {"length": 1, "tracks": [{"property": "scale", "keys": [[0.5, [1, 1, 1]], [0.2, [2, 2, 2]]]}]}}]})",
         "tracks[0]: keys[1]: keys must be in time order"},
        {"key value size",
         R"({"states": [{"name": "a", "clip": {"length": 1, "tracks": [{"property": "scale", "keys": [[0, [1, 1]]]}]}}]})",
         "keys[0]: the value must be an array of 3 numbers"},
        {"event past the end",
         R"({"states": [{"name": "a", "clip": {"length": 0.4, "events": [{"time": 0.5, "call": "x"}]}}]})",
         "events[0]: the time 0.5 lies outside the clip"},
        {"event without call",
         R"({"states": [{"name": "a", "clip": {"length": 1, "events": [{"time": 0.5}]}}]})",
         "events[0]: \"call\" must name an operation"},
        {"not an object", R"([1, 2])", "must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that is accepted is reported without stopping the loop. Text that is not valid
        // JSON throws nlohmann's own exception type, which this catch does not take, so a typing
        // slip in the table cannot pass for a rejected controller.
        try {
            parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(AnimController, ParsesTheContentFormat) {
    auto c = parse(kFiring);
    EXPECT_EQ(c->path, "animators/test");
    ASSERT_EQ(c->states.size(), 2u);
    EXPECT_EQ(c->parameters.at("pos"), engine::ParamType::Int);
    EXPECT_EQ(c->parameters.at("shootpos"), engine::ParamType::Float);
    const auto& fire = c->states[1];
    EXPECT_EQ(fire.name, "fire");
    ASSERT_EQ(fire.when.size(), 1u);
    EXPECT_EQ(fire.when[0].op, engine::CompareOp::Eq);
    EXPECT_FLOAT_EQ(fire.clip.length, 0.4f);
    EXPECT_FALSE(fire.clip.loop);
    // kFiring lists the event at 0.4 before the one at 0.1. Parsing sorts events, whereas track
    // keys out of order are an error.
    ASSERT_EQ(fire.clip.events.size(), 2u);
    EXPECT_EQ(fire.clip.events[0].call, "shoot_on");  // kept in time order
    EXPECT_EQ(fire.clip.events[1].call, "ani_return");
}

// States are tried in the order of the file, and all conditions of a state must hold. The animator
// is not reset between cases, so the choice must not depend on the state played before.
TEST_F(AnimatorTest, FirstStateWhoseConditionsHoldPlaysElseTheFirst) {
    anim->controller = parse(R"({
      "parameters": {"pos": "int", "shootpos": "float"},
      "states": [
        {"name": "idle", "when": [["pos", "==", 0]]},
        {"name": "fire1", "when": [["pos", "==", 2], ["shootpos", "==", 1]]},
        {"name": "fire_any", "when": [["pos", "==", 2]]},
        {"name": "low", "when": [["pos", "<", 0]]},
        {"name": "le", "when": [["pos", "<=", 5], ["pos", ">=", 4]]},
        {"name": "gt", "when": [["pos", ">", 9], ["shootpos", "!=", 3]]}
      ]})");
    struct Case {
        int pos;
        float shootpos;
        const char* state;
    };
    // With pos 2 and shootpos 1 both fire states match and the earlier one wins. Pos 6 matches
    // nothing and falls back to idle, although idle's own condition fails; pos 10 with shootpos 3
    // does the same, because "gt" needs both its conditions.
    const Case cases[] = {
        {0, 0, "idle"}, {2, 1, "fire1"}, {2, 0, "fire_any"}, {-1, 0, "low"},  {4, 0, "le"},
        {5, 0, "le"},   {6, 0, "idle"},  {10, 0, "gt"},      {10, 3, "idle"},
    };
    for (const auto& c : cases) {
        anim->set_int("pos", c.pos);
        anim->set_float("shootpos", c.shootpos);
        // Setting a parameter does not change the state by itself; the next advance makes the
        // choice.
        run(1, 0.02f);
        ASSERT_NE(anim->state(), nullptr);
        EXPECT_EQ(anim->state()->name, c.state) << "pos " << c.pos << " shootpos " << c.shootpos;
    }
}

TEST_F(AnimatorTest, EventsFireOncePerPassAtTheRightFrameScaledBySpeed) {
    // At dt 0.03, playback passes 0.1 in frame ceil(0.1 / (0.03 × speed)) and reaches the end
    // (0.4) in frame ceil(0.4 / (0.03 × speed)); nothing fires again while the clip holds.
    struct Case {
        float speed;
        int shot_frame, end_frame;
    };
    // At speed 1 the clip stands at 0.09 after three frames and 0.12 after four, so the shot falls
    // in frame 4; the end comes at 14 × 0.03 = 0.42. No crossing lands exactly on an event time,
    // so float rounding cannot shift a frame.
    const Case cases[] = {{1, 4, 14}, {2, 2, 7}, {0.5f, 7, 27}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        // Each speed starts afresh: a new Animator assigned in place drops the old state, time and
        // parameters, while the pointer stays valid.
        g_fired.clear();
        g_frame = 0;
        *anim = Animator();
        anim->controller = parse(kFiring);
        anim->speed = c.speed;
        anim->set_int("pos", 2);
        // Even at half speed 60 frames make 0.9 of clip time, more than twice its length, so a
        // repeated event would show.
        run(60, 0.03f);
        EXPECT_EQ(g_fired, (std::vector<std::string>{"shoot_on@" + std::to_string(c.shot_frame),
                                                     "ani_return@" + std::to_string(c.end_frame)}));
        EXPECT_FLOAT_EQ(anim->state_time(), 0.4f);
    }
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesPlaybackAndEvents) {
    anim->controller = parse(kFiring);
    anim->set_int("pos", 2);
    run(3, 0.0f);  // frozen from the start: no state is even entered
    EXPECT_EQ(anim->state(), nullptr);
    run(3, 0.03f);  // 0.09: just short of the shot
    const float t = anim->state_time();
    run(50, 0.0f);
    EXPECT_EQ(anim->state_time(), t);
    EXPECT_TRUE(g_fired.empty());
    anim->set_int("pos", 0);  // parameters change while frozen: still nothing moves
    run(5, 0.0f);
    EXPECT_EQ(anim->state()->name, "fire");
    // Setting pos back before time moves again means the state is never left, so the clip goes on
    // from 0.09 to 0.12 instead of restarting.
    anim->set_int("pos", 2);
    run(1, 0.03f);  // the first live frame after the freeze takes the shot
    // The frozen calls are numbered too: 3 + 3 + 50 + 5 makes 61, and the live one is 62.
    EXPECT_EQ(g_fired, std::vector<std::string>{"shoot_on@62"});
}

TEST_F(AnimatorTest, LoopingClipFiresEachPassIncludingSeveralInOneFrame) {
    // Length 0.5, events at 0 and 0.25. Entry fires [0, t]; an event at 0 also fires at each
    // wrap, the instant the end of the previous pass is reached.
    anim->controller = parse(R"({"states": [{"name": "walk", "clip": {"length": 0.5, "loop": true,
      "events": [{"time": 0, "call": "mark"}, {"time": 0.25, "call": "shoot_on"}]}}]})");
    run(8, 0.125f);  // exact binary steps: passes end on frames 4 and 8
    EXPECT_EQ(g_fired,
              (std::vector<std::string>{"mark@1", "shoot_on@2", "mark@4", "shoot_on@6", "mark@8"}));
    // Reaching the end exactly wraps to 0 rather than resting at 0.5, and the event at 0 has then
    // already fired for the new pass.
    EXPECT_EQ(anim->state_time(), 0.0f);

    g_fired.clear();
    run(1, 1.375f);  // from 0 (already fired) to 1.375: 0.25, 0.5, 0.75, 1.0, 1.25 in order
    EXPECT_EQ(g_fired, (std::vector<std::string>{"shoot_on@9", "mark@9", "shoot_on@9", "mark@9",
                                                 "shoot_on@9"}));
    // Two whole passes of 0.5 are taken off 1.375, and the rest carries over.
    EXPECT_FLOAT_EQ(anim->state_time(), 0.375f);
}

TEST_F(AnimatorTest, EnteringAStateRestartsItsClipAndStayingDoesNot) {
    anim->controller = parse(kFiring);
    anim->set_int("pos", 2);
    run(1, 1.0f);  // one long frame on entry passes both events, in time order
    EXPECT_EQ(g_fired, (std::vector<std::string>{"shoot_on@1", "ani_return@1"}));

    g_fired.clear();
    // The fire state tests pos alone, so another parameter may change without restarting it. The
    // clip stays held at its end and fires nothing.
    anim->set_float("shootpos", 3);  // a change that keeps the same state: no restart
    run(5, 0.03f);
    EXPECT_TRUE(g_fired.empty());

    anim->set_int("pos", 0);
    run(1, 0.03f);
    EXPECT_EQ(anim->state()->name, "idle");
    anim->set_int("pos", 2);
    run(4, 0.03f);  // re-entered on frame 8: the shot comes again in its 4th frame
    EXPECT_EQ(g_fired, std::vector<std::string>{"shoot_on@11"});
}

// Targets are paths of child names below the animated object, and an empty one means the object
// itself. A path that leads to no child is skipped without an error.
TEST_F(AnimatorTest, TracksPoseChildrenBeforeEventsFire) {
    GameObject& arm = world.create("arm", obj);
    GameObject& hand = world.create("hand", &arm);
    anim->controller = parse(R"({"states": [{"name": "a", "clip": {"length": 1, "tracks": [
        {"target": "arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [2, 4, 0]]]},
        {"target": "arm/hand", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]},
        {"target": "", "property": "scale", "keys": [[0.5, [1, 1, 1]], [1, [3, 1, 1]]]},
        {"target": "arm/missing", "property": "scale", "keys": [[0, [9, 9, 9]]]}],
      "events": [{"time": 0.25, "call": "read_pose"}]}}]})");
    run(1, 0.25f);
    // A quarter of the way from (0, 0, 0) to (2, 4, 0) is (0.5, 1, 0). The hand's keys span half a
    // second, so the same moment is its halfway point, 45 of 90.
    EXPECT_EQ(arm.local_position(), vec3(0.5f, 1, 0));
    EXPECT_EQ(hand.local_euler(), vec3(0, 45, 0));
    EXPECT_EQ(obj->local_scale(), vec3(1, 1, 1));  // before the first key: the first key's value
    EXPECT_EQ(g_fired, std::vector<std::string>{"read_pose x=0.500000@1"});  // posed first

    run(1, 0.5f);
    // The clip is now at 0.75. The scale track runs from 0.5 to 1, so it is halfway between 1 and
    // 3.
    EXPECT_EQ(arm.local_position(), vec3(1.5f, 3, 0));
    EXPECT_EQ(hand.local_euler(), vec3(0, 90, 0));  // past the last key: held
    EXPECT_EQ(obj->local_scale(), vec3(2, 1, 1));
    run(1, 5.0f);  // holds the last pose at the end
    EXPECT_EQ(arm.local_position(), vec3(2, 4, 0));
    EXPECT_EQ(obj->local_scale(), vec3(3, 1, 1));
}

// Track targets follow the hierarchy as it is at each frame: renamed, moved, new and removed
// children.
TEST_F(AnimatorTest, TracksFindTheirChildAfterTheHierarchyChanges) {
    // A single key gives the same value at every time, so the child found in a frame is set to (1,
    // 1, 1) whatever the clip's time is.
    anim->controller = parse(R"({"states": [{"name": "a", "clip": {"length": 1, "loop": true,
      "tracks": [{"target": "arm/hand", "property": "position", "keys": [[0, [1, 1, 1]]]}]}}]})");
    GameObject& arm = world.create("arm", obj);
    GameObject& first = world.create("hand", &arm);
    run(1, 0.1f);
    EXPECT_EQ(first.local_position(), vec3(1, 1, 1));

    // Positions are put back to zero before each change, so a later (1, 1, 1) can only come from a
    // new pose.
    first.set_local_position(vec3(0));
    first.set_name("old hand");
    GameObject& second = world.create("hand", &arm);
    run(1, 0.1f);
    EXPECT_EQ(first.local_position(), vec3(0)) << "renamed away";
    EXPECT_EQ(second.local_position(), vec3(1, 1, 1));

    GameObject& stray = world.create("hand");
    second.set_parent(nullptr);
    second.set_local_position(vec3(0));
    stray.set_parent(&arm);
    run(1, 0.1f);
    EXPECT_EQ(second.local_position(), vec3(0)) << "moved out";
    EXPECT_EQ(stray.local_position(), vec3(1, 1, 1)) << "moved in";

    world.destroy(stray);
    // A step of zero lets the removal happen without moving any clip on.
    world.frame(0);  // removed at the end of the frame
    run(1, 0.1f);    // nothing left to pose, and nothing dangling
    EXPECT_EQ(first.local_position(), vec3(0));
}

TEST_F(AnimatorTest, AnEventThatSwapsTheControllerEndsThatFramesEvents) {
    g_swap_to = parse(R"({"states": [{"name": "other", "clip": {"length": 1,
      "events": [{"time": 0, "call": "mark"}]}}]})");
    // One frame of 0.5 passes both events. After the swap the second must be dropped, since it
    // belongs to a controller no longer in use. The test keeps no reference to that first
    // controller, so the swap gives up the animator's hold on it in the middle of its own events.
    anim->controller = parse(R"({"states": [{"name": "a", "clip": {"length": 1, "events": [
      {"time": 0.1, "call": "swap"}, {"time": 0.2, "call": "shoot_on"}]}}]})");
    run(1, 0.5f);
    EXPECT_EQ(g_fired, std::vector<std::string>{"swap@1"});
    run(1, 0.1f);  // the new controller starts from 0 on the next frame
    EXPECT_EQ(anim->state()->name, "other");
    EXPECT_EQ(g_fired, (std::vector<std::string>{"swap@1", "mark@2"}));
}

TEST_F(AnimatorTest, EventsReachEveryComponentWithTheOperation) {
    // Together with the probe from SetUp the object now has two, so one event gives two notes in
    // the same frame. A call that no component offers is accepted by the parser and adds nothing.
    obj->add_component(engine::Registry::instance().create("test_anim_probe"));
    anim->controller = parse(R"({"states": [{"name": "a", "clip": {"length": 1,
      "events": [{"time": 0.5, "call": "mark"}, {"time": 0.6, "call": "no_such_op"}]}}]})");
    run(2, 0.3f);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"mark@2", "mark@2"}));
}

TEST_F(AnimatorTest, ParametersReadZeroUntilSetAndUnknownNamesAreKept) {
    anim->controller = parse(kFiring);
    // No frame has run yet: parameters can be read and set as soon as the controller is in place.
    EXPECT_EQ(anim->get_int("pos"), 0);
    EXPECT_EQ(anim->get_float("nothing"), 0.0f);
    // A declared parameter counts as present before it is set. An undeclared one reads as zero,
    // and setting it adds it.
    EXPECT_TRUE(anim->has_param("pos"));
    EXPECT_FALSE(anim->has_param("epos"));
    anim->set_float("epos", 1.5f);
    anim->set_int("pos", 7);
    EXPECT_TRUE(anim->has_param("epos"));
    EXPECT_EQ(anim->get_float("epos"), 1.5f);
    EXPECT_EQ(anim->get_int("pos"), 7);
}

}  // namespace
