// zedfront-sim end to end, in-process: scripted input, watches, reproducibility, bad input.
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "sim_fixture.h"

using nlohmann::json;
// Traces keep their key order; what they are compared with must be of the same kind.
using ojson = nlohmann::ordered_json;
using namespace simtest;
namespace fs = std::filesystem;

namespace {

// Reads the keyboard, moves, draws random numbers and changes itself on chosen frames.
class simprobe : public engine::Component {
public:
    // These two are static, so the advert callback can count without holding an object. They are
    // watched as static:simprobe.NAME rather than through an object.
    inline static int calls = 0;
    inline static int rewards = 0;
    // down is true only on the frame the key goes down; held stays true until the key is lifted.
    bool down = false, held = false;
    bool fire = false;  // the "shoot" button
    float joy = 0;      // the "joyX" axis
    int presses = 0;
    float speed = 0.5f;
    int roll = 0;
    // Frame numbers on which update does one thing each. Frames count from 1, so the default 0
    // never matches and leaves that action off.
    int rename_at = 0, remove_at = 0, quit_at = 0, hide_at = 0, save_at = 0;

    // The names given here are the ones that scene files, watches and script lines use. A member
    // left out could not be set from a scene's "fields" or read by a watch.
    static void reflect(engine::ClassBuilder<simprobe>& b) {
        b.field("down", &simprobe::down)
            .field("held", &simprobe::held)
            .field("fire", &simprobe::fire)
            .field("joy", &simprobe::joy)
            .field("presses", &simprobe::presses)
            .field("speed", &simprobe::speed)
            .field("roll", &simprobe::roll)
            .field("rename_at", &simprobe::rename_at)
            .field("remove_at", &simprobe::remove_at)
            .field("quit_at", &simprobe::quit_at)
            .field("hide_at", &simprobe::hide_at)
            .field("save_at", &simprobe::save_at);
        // Operations can be reached from a script's call line and from a screen button's
        // "operation".
        b.op("bump", &simprobe::bump).op("watch_video", &simprobe::watch_video);
        b.shared("calls", &simprobe::calls).shared("rewards", &simprobe::rewards);
    }
    void start() override {
        // The object is passed as a weak reference, so the handler does not keep it alive.
        world().ads().set_handler(engine::AdEvents::RewardedVideo, object().weak_from_this(),
                                  [](const std::string& ev, const std::string&) {
                                      // Only a completed video earns a reward; any other event
                                      // sent to this handler leaves the count alone.
                                      if (ev == "onRewardedVideoCompleted") ++rewards;
                                  });
    }
    void update() override {
        const auto f = world().time().frame;
        down = world().input().key_down(engine::Key::Escape);
        held = world().input().key(engine::Key::Escape);
        fire = world().input().button("shoot");
        joy = world().input().axis("joyX");
        // The step is speed units a frame whatever the frame's length, so positions are easy to
        // foretell: at the default 0.5, x is 2 after frame 4.
        object().translate({speed, 0, 0}, engine::Space::World);
        // Drawn on every frame, so a trace that watches roll shows the random sequence and with it
        // the effect of the seed.
        roll = world().random().range(0, 1000000);
        if (f == rename_at) object().set_name("renamed");
        // Scenes without a lamp are allowed: find then gives null and nothing happens.
        if (f == hide_at)
            if (auto* lamp = world().find("lamp")) lamp->set_active(false);
        // The saved value holds the frame number: with save_at 2 it is 43, which the next run must
        // read back.
        if (f == save_at) world().store().set_int("best", 41 + static_cast<int>(f));
        if (f == quit_at) world().quit();
        // update does not use the object after this line.
        if (f == remove_at) world().destroy(object());
    }
    void on_pointer_down() override { ++presses; }
    void bump() {
        ++calls;
        // The line turns up in the "log" list of the frame on which the operation ran.
        world().log().debug("bump");
    }
    void watch_video() { world().ads().show_rewarded_video(); }
};
ZF_COMPONENT(simprobe, "simprobe");

// Builds one scene object named "probe" with a simprobe on it. The default is an empty object
// rather than a null, so "fields" is well formed even when nothing is set.
json probe(json fields = json::object()) {
    return {{"name", "probe"}, {"components", {{{"type", "simprobe"}, {"fields", fields}}}}};
}

struct RunnerTest : ::testing::Test {
    Scratch s;
    // These options may be given only once, so a test that needs another scene or data folder must
    // build its own list instead of adding to this one.
    std::vector<std::string> base(int frames) {
        return {"--content", s.path("content").string(),
                "--data",    s.path("data").string(),
                "--scene",   "t",
                "--frames",  std::to_string(frames)};
    }
    // The first list is taken by value, so calls can be nested and the caller's list stays as it
    // was.
    std::vector<std::string> with(std::vector<std::string> a, std::vector<std::string> more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    // Runs and returns the trace; fails the test on a bad status.
    std::vector<nlohmann::ordered_json> trace(const std::vector<std::string>& args) {
        RunResult r = run(args);
        // An ASSERT cannot be used in a function that returns a value, so a failed run still
        // returns its lines. Callers check the number of lines before they index into them.
        EXPECT_EQ(r.status, 0) << r.err;
        return lines_of(r.out);
    }
};

TEST_F(RunnerTest, ScriptedKeyReachesTheComponentOnItsFrame) {
    s.content({{"t", {{"objects", {probe()}}}}});
    s.write("in.txt",
            "# Escape held over frames 3 and 4\n3 key Escape down\n5 key Escape up  # lifted\n");
    auto t =
        trace(with(base(6), {"--input", s.path("in.txt").string(), "--watch",
                             "obj:probe.simprobe.down", "--watch", "obj:probe.simprobe.held"}));
    ASSERT_EQ(t.size(), 6u);
    // The key goes down on frame 3 and up on frame 5. down is therefore true on 3 alone, and held
    // on 3 and 4: the script's lines take effect before their frame's update, so 5 already reads
    // as lifted.
    const bool down[] = {false, false, true, false, false, false};
    const bool held[] = {false, false, true, true, false, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t[i]["frame"], i + 1);
        EXPECT_EQ(t[i]["watch"]["obj:probe.simprobe.down"], down[i]) << "frame " << i + 1;
        EXPECT_EQ(t[i]["watch"]["obj:probe.simprobe.held"], held[i]) << "frame " << i + 1;
    }
}

// One run covers each kind of watch while the probe hides the lamp on frame 2, takes a new name on
// frame 3 and is destroyed on frame 5. The panel is inactive from the start and must still be
// found.
TEST_F(RunnerTest, WatchesReadStaticsObjectsComponentsStoreAndCounts) {
    json scene = {{"objects",
                   {probe({{"rename_at", 3}, {"remove_at", 5}, {"hide_at", 2}}),
                    {{"name", "panel"}, {"active", false}},
                    {{"name", "lamp"}},
                    {{"name", "zed"}},
                    {{"name", "zed"}}}}};
    s.content({{"t", scene}});
    s.write("in.txt", "2 call probe simprobe bump\n");
    auto args = with(base(5), {"--input", s.path("in.txt").string(), "--store-int", "level=3",
                               "--store-float", "coins=2.5"});
    // Watches appear in the trace in the order given here, which the exact text below depends on.
    // store:never names a key that is not set, and reads as 0.
    for (const char* w : {"static:simprobe.calls", "obj:probe.position", "obj:probe.name",
                          "obj:probe.simprobe.speed", "obj:panel.active", "obj:lamp.active",
                          "store:level", "store:coins", "store:never", "count:zed"})
        args.insert(args.end(), {"--watch", w});
    RunResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Key order, compact form and number text are part of the contract.
    const std::string first = r.out.substr(0, r.out.find('\n'));
    // The values are those at the end of frame 1: the clock stands at 1/60 and the probe has
    // already moved by 0.5.
    EXPECT_EQ(first,
              R"({"frame":1,"time":0.016666668,"scene":"t","watch":{"static:simprobe.calls":0,)"
              R"("obj:probe.position":[0.5,0,0],"obj:probe.name":"probe",)"
              R"("obj:probe.simprobe.speed":0.5,"obj:panel.active":false,"obj:lamp.active":true,)"
              R"("store:level":3,"store:coins":2.5,"store:never":0,"count:zed":2},"log":[]})");
    auto t = lines_of(r.out);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[1]["watch"]["static:simprobe.calls"], 1);
    EXPECT_EQ(t[1]["log"], ojson::array({"bump"}));      // called before frame 2's work
    EXPECT_EQ(t[1]["watch"]["obj:lamp.active"], false);  // still followed while inactive
    // Followed through the rename, null once removed.
    EXPECT_EQ(t[2]["watch"]["obj:probe.name"], "renamed");
    // Four moves of 0.5 give 2. The watch still names "probe", although the object has been called
    // "renamed" since frame 3.
    EXPECT_EQ(t[3]["watch"]["obj:probe.position"], ojson::array({2.0, 0.0, 0.0}));
    // The object is destroyed during frame 5, and that same frame's line already shows null.
    EXPECT_TRUE(t[4]["watch"]["obj:probe.position"].is_null());
    EXPECT_TRUE(t[4]["watch"]["obj:probe.simprobe.speed"].is_null());
}

// The first run gets one value from the command line and one from the game. The second has no
// store options, so both must come from the data folder the runs share.
TEST_F(RunnerTest, StoreIsSavedForTheNextRun) {
    s.content({{"t", {{"objects", {probe({{"save_at", 2}})}}}}});
    ASSERT_EQ(run(with(base(2), {"--store-float", "coins=7.25"})).status, 0);
    auto t = trace(with(base(1), {"--watch", "store:best", "--watch", "store:coins"}));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]["watch"]["store:best"], 43);
    EXPECT_EQ(t[0]["watch"]["store:coins"], 7.25);
}

TEST_F(RunnerTest, SameSeedGivesByteIdenticalTraces) {
    // 0.1 has no exact binary form, so the positions gather rounding and a difference in the
    // arithmetic would show in the trace.
    s.content({{"t", {{"objects", {probe({{"speed", 0.1}})}}}}});
    s.write("in.txt", "2 axis joyX 0.3\n4 press probe\n5 release\n");
    auto args = [&](const std::string& seed, const std::string& file) {
        // The three runs share one data folder and differ only in seed and trace file.
        return with(base(30),
                    {"--seed", seed, "--dt", "0.03", "--input", s.path("in.txt").string(),
                     "--trace", s.path(file).string(), "--watch", "obj:probe.position", "--watch",
                     "obj:probe.simprobe.roll", "--watch", "obj:probe.simprobe.presses"});
    };
    ASSERT_EQ(run(args("7", "a.jsonl")).status, 0);
    ASSERT_EQ(run(args("7", "b.jsonl")).status, 0);
    ASSERT_EQ(run(args("8", "c.jsonl")).status, 0);
    const std::string a = s.read("a.jsonl");
    ASSERT_EQ(lines_of(a).size(), 30u);
    EXPECT_EQ(a, s.read("b.jsonl"));
    EXPECT_NE(a, s.read("c.jsonl"));  // the seed reaches the game's random numbers
    // The trace has its final name and no temporary file is left beside it.
    EXPECT_FALSE(fs::exists(s.path("a.jsonl.tmp")));
    auto t = lines_of(a);
    // The press on frame 4 reaches on_pointer_down once, before that frame's line is written.
    EXPECT_EQ(t[3]["watch"]["obj:probe.simprobe.presses"], 1);
    // The clock is rebuilt by adding step by step, as each addition rounds. Multiplying 0.03 by 30
    // could give a different last bit.
    float clock = 0;
    for (int i = 0; i < 30; ++i) clock += 0.03f;
    EXPECT_EQ(t[29]["time"].get<float>(), clock);  // a 32-bit clock, printed to read back exactly
}

TEST_F(RunnerTest, ScriptDrivesAdsCallsAndQuit) {
    s.content({{"t", {{"objects", {probe({{"quit_at", 4}})}}}}});
    // The log messages below name lines of this file counted from 1, so adding or moving a line
    // here changes the expected text.
    s.write("in.txt",
            "1 ad ready video yes\n"
            "2 call probe simprobe watch_video\n"
            "3 ad rewarded completed\n"
            "3 call probe simprobe nothing\n"
            "3 call probe gameOn game_start\n"
            "3 press nobody\n");
    auto t =
        trace(with(base(10), {"--input", s.path("in.txt").string(), "--watch", "ads.calls",
                              "--watch", "static:simprobe.rewards", "--watch", "engine.quit"}));
    // Ten frames are asked for, but the probe quits on frame 4. That frame is still written, so
    // there are four lines and not three.
    ASSERT_EQ(t.size(), 4u);  // the run ends with the frame that asked to quit
    EXPECT_EQ(t[3]["watch"]["engine.quit"], true);
    EXPECT_EQ(t[2]["watch"]["static:simprobe.rewards"], 1);
    // The list holds the call made by start as well as the one the script caused on frame 2.
    EXPECT_EQ(t[1]["watch"]["ads.calls"],
              ojson::array({"set_handler rewarded_video", "show_rewarded_video"}));
    // Names that find nothing are log lines of their frame, in script order.
    EXPECT_EQ(t[2]["log"],
              ojson::array({"input line 4: call: component \"simprobe\" has no "
                            "operation \"nothing\"",
                            "input line 5: call: \"probe\" has no component \"gameOn\"",
                            "input line 6: press: no active object named \"nobody\""}));
}

TEST_F(RunnerTest, PointerLinesReachScreenButtonsSticksAndHoldButtons) {
    // On the 1280x720 reference screen: a button centred at (640, 360) 200x100, a stick centred
    // at (200, 200) radius 100, a hold button centred at (1180, 100).
    auto ui = [](const char* name, json anchor, json offset, json size, json extra) {
        json u = {{"anchor", anchor}, {"offset", offset}, {"size", size}};
        u.update(extra);
        return json{{"name", name}, {"ui", u}};
    };
    json scene = {
        {"objects",
         {{{"id", "p"}, {"name", "probe"}, {"components", {{{"type", "simprobe"}}}}},
          ui("go", {0.5, 0.5}, {0, 0}, {200, 100},
             {{"button", {{"target", "#p"}, {"component", "simprobe"}, {"operation", "bump"}}}}),
          ui("stick", {0, 0}, {200, 200}, {200, 200}, {{"stick", {{"x", "joyX"}, {"y", "joyY"}}}}),
          ui("fire", {1, 0}, {-100, 100}, {120, 120}, {{"hold", "shoot"}})}}};
    s.content({{"t", scene}});
    // The button covers x 540 to 740 and y 310 to 410. (600, 380) is inside it and (620, 600) is
    // not. Both taps go down and up within a single frame, which must still count as a click.
    s.write("in.txt",
            "2 pointer down 600 380\n2 pointer up\n"     // a click on the button
            "3 pointer down 620 600\n3 pointer up\n"     // beside it: the world's finger
            "4 pointer down 250 200\n6 pointer up\n"     // the stick, half way right
            "7 pointer down 1180 100\n9 pointer up\n");  // the hold button
    auto t = trace(with(
        base(10), {"--input", s.path("in.txt").string(), "--watch", "static:simprobe.calls",
                   "--watch", "obj:probe.simprobe.joy", "--watch", "obj:probe.simprobe.fire"}));
    ASSERT_EQ(t.size(), 10u);
    // The click on frame 2 calls bump once; the tap beside the button on frame 3 adds nothing.
    const int calls[] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The finger is 50 right of the stick's centre and the radius is 100, so the axis reads 0.5 on
    // frames 4 and 5. Lifting it on frame 6 returns the axis to 0 at once.
    const float joy[] = {0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0, 0};
    // The button is held from frame 7 and lifted on frame 9, so it is true on 7 and 8 only.
    const bool fire[] = {false, false, false, false, false, false, true, true, false, false};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(t[i]["watch"]["static:simprobe.calls"], calls[i]) << "frame " << i + 1;
        EXPECT_EQ(t[i]["watch"]["obj:probe.simprobe.joy"].get<float>(), joy[i])
            << "frame " << i + 1;
        EXPECT_EQ(t[i]["watch"]["obj:probe.simprobe.fire"], fire[i]) << "frame " << i + 1;
    }
}

TEST_F(RunnerTest, BadInputExitsWithTwoAndNamesTheFault) {
    s.content({{"t", {{"objects", {probe()}}}},
               {"broken", {{"objects", {{{"name", "x"}, {"colour", 1}}}}}}});
    s.write("bad.txt", "1 key Escape down\n\n2 key Shift down\n");
    const std::string trace = s.path("out.jsonl").string();
    // extra is added to a command line that is otherwise good, and names is text the error must
    // contain.
    struct Case {
        std::vector<std::string> extra;
        std::string names;
    } cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--dt", "fast"}, "--dt needs a number, not \"fast\""},
        {{"--store-int", "level"}, "--store-int needs KEY=VALUE"},
        {{"--scene", "again"}, "--scene is given more than once"},
        {{"--input", s.path("bad.txt").string()}, "bad.txt:3: unknown key \"Shift\""},
        {{"--input", s.path("none.txt").string()}, "none.txt: cannot read the input script"},
        {{"--watch", "static:simprobe.nope"}, "class \"simprobe\" has no static \"nope\""},
        {{"--watch", "obj:ghost.position"}, "no object named \"ghost\""},
        {{"--watch", "obj:probe.simprobe.nope"}, "component \"simprobe\" has no field \"nope\""},
        {{"--watch", "obj:probe.body.velocity"}, "\"probe\" has no body"},
        {{"--watch", "frame"}, "unknown watch \"frame\""},
    };
    for (auto& c : cases) {
        // base already names a scene, so the case with "--scene again" is a repeated option, not
        // an unknown scene.
        RunResult r = run(with(with(base(3), {"--trace", trace}), c.extra));
        EXPECT_EQ(r.status, 2) << c.names;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        // Exactly one line break means one message: the runner stops at the first thing it cannot
        // use.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(trace) || fs::exists(trace + ".tmp")) << c.names;
    }
    // The whole list is written out because adding a second --scene to base would be refused as a
    // repeat.
    auto scene = [&](const std::string& name) {
        return std::vector<std::string>{"--content", s.path("content").string(),
                                        "--data",    s.path("data").string(),
                                        "--scene",   name,
                                        "--frames",  "1",
                                        "--trace",   trace};
    };
    RunResult unknown = run(scene("nowhere"));
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown scene \"nowhere\""), std::string::npos) << unknown.err;
    // The cases above load "t" from the same folder without meeting this scene's error. It is
    // reported here because the scene is asked for by name.
    RunResult broken = run(scene("broken"));
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("colour"), std::string::npos) << broken.err;
    // There is no --data and no --frames here; the message must name the data folder.
    RunResult missing = run({"--content", s.path("content").string(), "--scene", "t"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing --data DIR"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(trace));
}

// Unlike a normal run, --validate does not stop at the first error. The two bad scenes each hold
// one, an unknown key and a value of the wrong type, and both must be named in the same output.
TEST_F(RunnerTest, ValidateReportsEveryContentError) {
    s.content({{"t", {{"objects", {probe()}}}},
               {"a", {{"objects", {{{"name", "x"}, {"colour", 1}}}}}},
               {"b", {{"objects", {probe({{"speed", "fast"}})}}}}});
    RunResult bad = run({"--validate", "--content", s.path("content").string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("colour"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("speed"), std::string::npos) << bad.err;
    // The total covers all scenes in the folder; the good scene "t" adds nothing to it.
    EXPECT_NE(bad.err.find("2 content errors"), std::string::npos) << bad.err;

    // Only "t" may be left after this call, since the two bad scenes would make the next check
    // fail.
    s.content({{"t", {{"objects", {probe()}}}}});
    // Checking content needs neither a scene nor a data folder.
    RunResult good = run({"--validate", "--content", s.path("content").string()});
    EXPECT_EQ(good.status, 0) << good.err;

    // Help was asked for, so it goes to standard output with status 0, not to the error stream.
    RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--store-float KEY=X"), std::string::npos);
}

}  // namespace
