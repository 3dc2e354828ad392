// The runner's pieces on their own: float text, script parsing, null audio, the built program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/headless/null_audio.h"
#include "platform/session/input_script.h"
#include "platform/session/recorder.h"
#include "platform/session/trace.h"
#include "sim_fixture.h"

using session::InputScript;
using session::ScriptError;
namespace fs = std::filesystem;

namespace {

TEST(FloatText, ShortestTextThatReadsBackExactly) {
    struct {
        float f;
        const char* text;
    } cases[] = {{0.1f, "0.1"},
                 {1.0f, "1"},
                 {-0.0f, "0"},
                 {1.0f / 60, "0.016666668"},
                 {-7.4505806e-08f, "-7.4505806e-08"},
                 {1e20f, "1e+20"},
                 {NAN, "\"nan\""},
                 {-INFINITY, "\"-inf\""}};
    for (auto& c : cases) EXPECT_EQ(session::format_float(c.f), c.text) << c.text;

    // The seed is fixed, so each run tries the same 20000 bit patterns. Using raw bits rather than
    // drawn values reaches tiny, huge and negative floats alike. Infinities and NaN are passed
    // over: their text is quoted, which strtof cannot read, and NaN is not equal even to itself.
    std::mt19937 gen(5);
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t bits = gen();
        float f;
        // Copying the bytes reads the bits as a float without breaking the aliasing rules that a
        // pointer cast would.
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) continue;
        const std::string t = session::format_float(f);
        // Float equality takes 0 and -0 as the same, so writing -0.0f as "0" still counts as
        // reading back exactly.
        EXPECT_EQ(std::strtof(t.c_str(), nullptr), f) << t;
    }
}

TEST(FloatText, JsonKeepsIntegersAndExactDoubles) {
    std::string out;
    // The json type holds both numbers as doubles. The one that came from 0.1f is exactly a float,
    // so it gets the short float text "0.1"; the double 0.1 is not, so it needs all 17 digits.
    // Keys come out sorted, not in the order given here, because plain nlohmann::json keeps them
    // in a sorted map.
    session::write_json(out, nlohmann::json{{"i", 3}, {"f", 0.1f}, {"d", 0.1}, {"s", "a\"b"}});
    EXPECT_EQ(out, R"({"d":0.10000000000000001,"f":0.1,"i":3,"s":"a\"b"})");
}

// The second argument is the name that parse puts in front of its errors, as in "s.txt:3: ". It is
// not opened as a file.
InputScript parse(const std::string& text) {
    std::istringstream in(text);
    return InputScript::parse(in, "s.txt");
}

// Each case is one unusable line and a part of the message it must give. The largest 64-bit number
// and 10000001, one above the limit, must both meet the same range message.
TEST(InputScriptParse, BadLinesNameTheirLine) {
    struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"x key Escape down", "must start with a frame number"},
        {"0 release", "count from 1"},
        {"2", "an event must follow"},
        {"9223372036854775807 release", "go up to 10000000"},
        {"10000001 release", "go up to 10000000"},
        {"2 jump", "unknown event \"jump\""},
        {"2 axis joyX", "expected \"axis NAME VALUE\""},
        {"2 axis joyX lots", "must be a number, not \"lots\""},
        {"2 button shoot held", "must be down or up"},
        {"2 pointer down 10", "expected \"pointer down X Y\""},
        {"2 tilt 0 0 inf", "must be a number"},
        {"2 call probe bump", "expected \"call OBJECT COMPONENT OPERATION\""},
        {"2 ad ready banner yes", "video or interstitial"},
        {"2 ad rewarded maybe", "completed or closed"},
        {"2 app sleep", "pause or resume"},
        {"2 dt 0", "must be above 0"},
        {"2 screen 1280", "expected \"screen W H\""},
        {"2 seed 4", "belongs on frame 0"},
        {"0 seed -4", "whole number of 0 or more"},
        {"0 store-int level 1.5", "32-bit integer"},
        {"1 dt 0.02", "has a length already"},  // frame 1 has one above
    };
    for (auto& c : cases) {
        try {
            parse("1 dt 0.01\n# fine\n" + std::string(c.line) + "\n");
            ADD_FAILURE() << c.line << " was accepted";
        } catch (const ScriptError& e) {
            const std::string m = e.what();
            // With a start position of 0, rfind can match only at the very beginning, so the file
            // and line must lead the message.
            EXPECT_EQ(m.rfind("s.txt:3: ", 0), 0u) << m;
            EXPECT_NE(m.find(c.says), std::string::npos) << m;
        }
    }
}

// Frame 5 is written first but must come out last, while the two frame 2 lines keep their order.
// The carriage return after "release" and the remark after "Main Camera" must not become part of
// the line's words.
TEST(InputScriptParse, EventsKeepScriptOrderWithinAFrameAndNamesKeepSpaces) {
    auto s = parse("5 release\r\n2 press Main Camera # the camera\n2 call my door door open\n");
    ASSERT_EQ(s.events().size(), 3u);
    EXPECT_EQ(s.events()[0].frame, 2);
    EXPECT_EQ(s.events()[0].name, "Main Camera");
    // In a call line the last two words are the component and the operation, and all words before
    // them are the name: "my door door open" splits into "my door", "door" and "open".
    EXPECT_EQ(s.events()[1].name, "my door");
    EXPECT_EQ(s.events()[1].component, "door");
    EXPECT_EQ(s.events()[1].operation, "open");
    EXPECT_EQ(s.events()[2].frame, 5);
}

TEST(InputScriptFormat, EveryLineReadsBackToTheSameEvent) {
    // A recording is written with format_event and read with parse: each must survive the trip,
    // floats to the bit (1/60 and 0.1 are not exact in binary).
    const std::string lines[] = {
        "3 axis joyX -0.5",
        "3 button shoot down",
        "3 key Escape up",
        "3 pointer down 640.5 288",
        "3 pointer move 0.1 719",
        "3 pointer up",
        "3 pointer cancel",
        "3 press Main Camera",
        "3 release",
        "3 tilt 0.6 -1 1e-07",
        "3 call my door door open",
        "3 ad ready interstitial no",
        "3 ad rewarded completed",
        "3 ad interstitial closed",
        "3 app pause",
        "3 app resume",
        "3 dt 0.016666668",
        "3 screen 1920 1080",
    };
    // The text must match character for character, so the table uses the spelling format_event
    // writes, such as 1e-07 for the last tilt value. The count of 1 shows that a dt line is an
    // event as well as a frame length.
    for (const std::string& line : lines) {
        const InputScript s = parse(line + "\n");
        ASSERT_EQ(s.events().size(), 1u) << line;
        EXPECT_EQ(session::format_event(s.events()[0]), line);
    }
    // The length belongs to the named frame alone: frame 5 has no dt line, so its length is empty
    // rather than carried over from frame 4.
    EXPECT_EQ(parse("4 dt 0.016666668\n").frame_length(4), 1.0f / 60);
    EXPECT_EQ(parse("4 dt 0.016666668\n").frame_length(5), std::nullopt);

    session::ScriptStart start;
    start.seed = 7;
    start.scene = "Home";
    start.store = {{"level", std::int32_t(3)}, {"coins", 0.1f}};
    // format_start gives whole lines, so more script text can be joined straight on, as a
    // recording does. The seed, scene and store values must come back through start(), leaving the
    // release as the one event.
    const InputScript back = parse(session::format_start(start) + "1 release\n");
    EXPECT_EQ(back.start().seed, 7u);
    EXPECT_EQ(back.start().scene, "Home");
    EXPECT_EQ(back.start().store, start.store);
    EXPECT_EQ(back.events().size(), 1u) << "frame 0 holds no events";
}

TEST(Recorder, EachWholeFrameIsOnDiskBeforeTheNextBegins) {
    // What a kill would leave: the file as it stands while the recorder is still open.
    simtest::Scratch dir;
    const auto file = dir.path("rec.txt");
    session::ScriptStart start;
    start.seed = 3;
    start.scene = "1";
    session::Recorder rec;
    std::string error;
    ASSERT_TRUE(rec.open(file, start, error)) << error;
    session::ScriptEvent tap;
    tap.verb = session::ScriptEvent::Verb::PointerDown;
    tap.v = {640, 288, 0};
    // Events are added without a frame number; end_frame supplies it, along with the frame's
    // length. The tap and that length make the two events expected below.
    rec.add(tap);
    rec.end_frame(1, 1.0f / 60);
    rec.add(session::ScriptEvent{});  // a release on frame 2, not yet ended
    // This reads the file by its path while rec is still open and has not been told to flush, so
    // it sees only what end_frame has already passed on.
    const InputScript cut = InputScript::parse_file(file);
    EXPECT_EQ(cut.start().seed, 3u);
    EXPECT_EQ(cut.start().scene, "1");
    ASSERT_EQ(cut.events().size(), 2u) << "frame 1's tap and length, nothing of frame 2";
    EXPECT_EQ(cut.frame_length(1), 1.0f / 60);
    EXPECT_EQ(cut.last_frame(), 1);
    // Ending frame 2 writes the release that was waiting, and the last frame in the file moves
    // from 1 to 2.
    rec.end_frame(2, 0.25f);
    EXPECT_EQ(InputScript::parse_file(file).last_frame(), 2);

    // The recorder does not create folders on the way to its file. It returns false and puts the
    // path in the error text.
    session::Recorder nowhere;
    EXPECT_FALSE(nowhere.open(dir.path("no/such/folder/rec.txt"), start, error));
    EXPECT_NE(error.find("no/such/folder/rec.txt"), std::string::npos) << error;
}

// Each apply call sets the input for the frame that follows it. Frame 2 has no lines, so what
// frame 1 set must still be there after a whole frame has run.
TEST(InputScriptApply, AxesAndButtonsHoldTheirValue) {
    engine::World w;
    auto s = parse(
        "1 axis joyX -0.5\n1 button shoot down\n1 pointer down 10 20\n"
        "3 button shoot up\n3 pointer up\n3 tilt 0 -1 0.5\n");
    s.apply(1, w);
    w.frame(1.0f / 60);
    s.apply(2, w);
    EXPECT_EQ(w.input().axis("joyX"), -0.5f);
    EXPECT_TRUE(w.input().button("shoot"));
    EXPECT_TRUE(w.input().pointer_held());
    EXPECT_EQ(w.input().pointer_position(), engine::vec2(10, 20));
    w.frame(1.0f / 60);
    s.apply(3, w);
    EXPECT_FALSE(w.input().button("shoot"));
    // The release is read after apply and before the next w.frame, in the state an update on frame
    // 3 would meet.
    EXPECT_TRUE(w.input().pointer_released());
    EXPECT_EQ(w.input().acceleration(), engine::vec3(0, -1, 0.5f));
    // No line has touched joyX since frame 1, so it keeps its value while the other controls
    // change.
    EXPECT_EQ(w.input().axis("joyX"), -0.5f);
}

// started() holds what the latest update found, and total_started() adds up over all updates. An
// update with no new play therefore empties the first and leaves the second alone.
TEST(NullAudio, RecordsEachPlayOnce) {
    engine::World w;
    auto& o = w.create("speaker");
    auto& a = o.add_audio();
    a.volume = 0.5f;
    w.audio().master_volume = 0.5f;
    headless::NullAudio audio;
    audio.update(w);
    EXPECT_TRUE(audio.started().empty());
    a.play();
    audio.update(w);
    ASSERT_EQ(audio.started().size(), 1u);
    EXPECT_EQ(audio.started()[0].object, "speaker");
    // The recorded volume is the source's times the master: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(audio.started()[0].volume, 0.25f);
    audio.update(w);
    EXPECT_TRUE(audio.started().empty());
    a.play();
    audio.update(w);
    EXPECT_EQ(audio.total_started(), 2u);
}

// The built program, when this build has it, gives what the in-process runner gives.
TEST(Program, BuiltBinaryMatchesTheLibrary) {
    // The test program lives in BUILD/tests/; the runner in BUILD/apps/sim/.
    fs::path sim;
    // Starts at the folder of the running test program and climbs one parent at a time. The root
    // is its own parent, which ends the loop when the runner is not found.
    for (fs::path d = fs::read_symlink("/proc/self/exe").parent_path(); d != d.parent_path();
         d = d.parent_path())
        if (fs::exists(d / "apps/sim/zedfront-sim")) {
            sim = d / "apps/sim/zedfront-sim";
            break;
        }
    if (sim.empty()) GTEST_SKIP() << "zedfront-sim is not built";
    simtest::Scratch s;
    s.content({{"t",
                {{"objects",
                  {{{"name", "box"},
                    {"position", {0, 3, 0}},
                    {"body", {{"mass", 1}}},
                    {"colliders", {{{"shape", "box"}}}}}}}}}});
    s.write("in.txt", "2 press box\n");
    // Each run gets its own data folder, so nothing the first one saves can change the second, and
    // its own trace file for the comparison.
    auto args = [&](const std::string& data, const std::string& trace) {
        return std::vector<std::string>{"--content", s.path("content").string(),
                                        "--data",    s.path(data).string(),
                                        "--scene",   "t",
                                        "--frames",  "20",
                                        "--input",   s.path("in.txt").string(),
                                        "--trace",   s.path(trace).string(),
                                        "--watch",   "obj:box.position",
                                        "--watch",   "count:box"};
    };
    std::string cmd = sim.string();
    // The quotes keep a path with spaces together as one argument in the shell.
    for (auto& a : args("d1", "bin.jsonl")) cmd += " '" + a + "'";
    ASSERT_EQ(std::system((cmd + " 2>/dev/null").c_str()), 0) << cmd;
    ASSERT_EQ(simtest::run(args("d2", "lib.jsonl")).status, 0);
    // The comparison is byte for byte, so key order and number text must agree as well as the
    // values.
    EXPECT_EQ(s.read("bin.jsonl"), s.read("lib.jsonl"));
    EXPECT_EQ(simtest::lines_of(s.read("bin.jsonl")).size(), 20u);

    // std::system gives a status whose exact form depends on the platform, so only zero against
    // non-zero is tested.
    EXPECT_NE(std::system((sim.string() + " --frames x >/dev/null 2>&1").c_str()), 0);
}

}  // namespace
