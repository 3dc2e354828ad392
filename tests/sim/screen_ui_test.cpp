// The runner's pointer lines tap the level's own screen buttons by pixel, as a player's finger.
#include <gtest/gtest.h>

#include "sim_fixture.h"

using namespace simtest;

namespace {

struct LevelOneStart : ::testing::Test {
    Scratch s;
    RunResult run_with(const std::string& script) {
        s.write("in.txt", script);
        return run({"--content", ZF_SOURCE_DIR "/content", "--data", s.path("data").string(),
                    "--scene", "1", "--frames", "90", "--input", s.path("in.txt").string(),
                    "--watch", "obj:panel_start.active", "--watch", "obj:panel_play.active",
                    "--watch", "static:gameOn.life", "--watch", "obj:Player.position"});
    }
};

TEST_F(LevelOneStart, TapOnStartPlaysAsTheButtonsOperation) {
    // START sits at anchor (0.5, 0.4) of the 1280x720 reference screen: centre (640, 288). Its
    // panel shows from frame 2's work on, so frame 3 is the first a finger can find it.
    const RunResult tap = run_with("3 pointer down 650 300\n4 pointer up\n");
    const RunResult call = run_with("4 call gameOn gameOn game_start\n");
    ASSERT_EQ(tap.status, 0) << tap.err;
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(tap.out, call.out);
    auto t = lines_of(tap.out);
    ASSERT_EQ(t.size(), 90u);
    EXPECT_EQ(t[2]["watch"]["obj:panel_start.active"], true) << "not before the lift";
    EXPECT_EQ(t.back()["watch"]["obj:panel_start.active"], false);
    EXPECT_EQ(t.back()["watch"]["obj:panel_play.active"], true);
}

TEST_F(LevelOneStart, TapBesideStartOrLiftedOffItDoesNothing) {
    for (const char* script : {"3 pointer down 640 400\n4 pointer up\n",  // on the hint text
                               "3 pointer down 640 288\n4 pointer down 100 700\n5 pointer up\n"}) {
        const RunResult r = run_with(script);
        ASSERT_EQ(r.status, 0) << r.err;
        auto t = lines_of(r.out);
        ASSERT_EQ(t.size(), 90u);
        EXPECT_EQ(t.back()["watch"]["obj:panel_start.active"], true) << script;
    }
}

}  // namespace
