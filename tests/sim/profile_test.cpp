// The runner's --profile: a Chrome trace of each frame's phases, and a run no different for it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "sim_fixture.h"

using nlohmann::json;
using namespace simtest;

namespace {

// Plays the real level 1 from the source tree, not a made-up scene, but keeps the data folder
// inside the caller's scratch folder. Runs with different scratch folders thus share no saved
// values.
std::vector<std::string> level_one(const Scratch& s, int frames) {
    return {"--content", std::string(ZF_SOURCE_DIR) + "/content",
            "--data",    s.path("data").string(),
            "--scene",   "1",
            "--frames",  std::to_string(frames),
            "--watch",   "count:zombie"};
}

// Two runs differ only in --profile and their scratch folders, so equal standard output shows that
// measuring does not disturb the game.
TEST(RunnerProfile, PhasesFillEachFrameAndTheTraceIsUnchanged) {
    Scratch plain_dir, profiled_dir;
    const RunResult plain = run(level_one(plain_dir, 90));
    auto args = level_one(profiled_dir, 90);
    const std::string file = profiled_dir.path("profile.json").string();
    args.insert(args.end(), {"--profile", file});
    const RunResult profiled = run(args);
    ASSERT_EQ(profiled.status, 0) << profiled.err;
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(profiled.out, plain.out);

    std::ifstream in(file);
    const json trace = json::parse(in);
    ASSERT_TRUE(trace.at("traceEvents").is_array());
    std::vector<json> frames, phases;
    int counters = 0;
    // In Chrome's trace format "C" marks a counter sample and "X" a complete event with a start
    // and a duration, both in microseconds. Other kinds carry no timing needed here and are passed
    // over.
    for (const json& e : trace["traceEvents"]) {
        if (e["ph"] == "C") {
            ++counters;
            EXPECT_GT(e["args"]["objects"].get<int>(), 0);
            EXPECT_GT(e["args"]["volumes"].get<int>(), 0);
            continue;
        }
        if (e["ph"] != "X") continue;
        ASSERT_TRUE(e["ts"].is_number() && e["dur"].is_number()) << e;
        EXPECT_GE(e["dur"].get<double>(), 0);
        (e["name"] == "frame" ? frames : phases).push_back(e);
    }
    ASSERT_EQ(frames.size(), 90u);
    EXPECT_EQ(counters, 90);

    // Every phase lies inside one frame, and a frame's phases add up to it.
    std::map<std::string, double> by_phase;
    // p is not reset between frames. The walk relies on frames and phases both being listed in
    // time order, and each phase is counted towards one frame only.
    std::size_t p = 0;
    for (const json& f : frames) {
        const double start = f["ts"], end = start + f["dur"].get<double>();
        double sum = 0;
        // The small slack leaves a phase that starts right at the frame's end to the next frame,
        // even if rounding puts it slightly early.
        for (; p < phases.size() && phases[p]["ts"].get<double>() < end - 1e-3; ++p) {
            const double ts = phases[p]["ts"], dur = phases[p]["dur"];
            EXPECT_GE(ts, start - 1e-3);
            EXPECT_LE(ts + dur, end + 1e-2);
            sum += dur;
            by_phase[phases[p]["name"]] += dur;
        }
        // The gap allowed is 1% of the frame plus 2 microseconds: for a frame of 1000
        // microseconds, 12. The fixed part keeps very short frames from failing on clock steps.
        EXPECT_NEAR(sum, f["dur"].get<double>(), 0.01 * f["dur"].get<double>() + 2.0);
    }
    // Any phase left over here would have started after the last frame ended.
    EXPECT_EQ(p, phases.size());
    // Level 1 has bodies and scripts: their phases take time; the runner draws nothing.
    for (const char* name : {"input", "updates", "physics step", "sync", "events"})
        EXPECT_GT(by_phase[name], 0) << name;
    // count looks the name up without adding it, so this shows the phase was recorded even if it
    // took no time.
    EXPECT_EQ(by_phase.count("render"), 1u);
}

// The cap limits what is recorded, not what is played: 30 frames run and 5 are in the file. A
// profile that cannot be written ends with status 1.
TEST(RunnerProfile, FramesCapAndBadFile) {
    Scratch s;
    auto args = level_one(s, 30);
    const std::string file = s.path("p.json").string();
    args.insert(args.end(), {"--profile", file, "--profile-frames", "5"});
    ASSERT_EQ(run(args).status, 0);
    std::ifstream in(file);
    const json trace = json::parse(in);
    int frames = 0;
    // The comparison yields 0 or 1, so the sum counts the frame events.
    for (const json& e : trace["traceEvents"]) frames += e["name"] == "frame";
    EXPECT_EQ(frames, 5);

    auto bad = level_one(s, 3);
    bad.insert(bad.end(), {"--profile", s.path("no/such/folder/p.json").string()});
    const RunResult r = run(bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("profile"), std::string::npos) << r.err;
}

}  // namespace
