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

namespace {

// The title's new screens by finger, as a phone player reaches them: SETTINGS, a row's "-", the
// DISPLAY page and its language, BACK, then the back key's question, CANCEL and PLAY.
TEST(TitleScreens, TapsReachSettingsTheQuestionAndPlay) {
    Scratch s;
    s.write("in.txt",
            "3 pointer down 640 173\n4 pointer up\n"      // SETTINGS
            "7 pointer down 320 461\n8 pointer up\n"      // Music -
            "11 pointer down 794 634\n12 pointer up\n"    // DISPLAY
            "15 pointer down 1085 144\n16 pointer up\n"   // Language: on to Spanish
            "19 pointer down 102 634\n20 pointer up\n"    // BACK
            "23 key Escape down\n24 key Escape up\n"      // back on the title: asks
            "27 pointer down 790 302\n28 pointer up\n"    // CANCEL
            "31 pointer down 640 302\n32 pointer up\n");  // PLAY
    const RunResult r = run({"--content", ZF_SOURCE_DIR "/content",
                             "--data",    s.path("data").string(),
                             "--scene",   "Home",
                             "--frames",  "34",
                             "--input",   s.path("in.txt").string(),
                             "--watch",   "obj:settings.active",
                             "--watch",   "obj:quit question.active",
                             "--watch",   "obj:loader.active",
                             "--watch",   "store:opt_music_down",
                             "--watch",   "store:opt_lang"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto t = lines_of(r.out);
    ASSERT_EQ(t.size(), 34u);
    auto at = [&](int frame, const char* w) { return t[frame - 1]["watch"][w]; };
    EXPECT_EQ(at(2, "obj:settings.active"), false);
    EXPECT_EQ(at(5, "obj:settings.active"), true);
    EXPECT_EQ(at(9, "store:opt_music_down"), 1);
    EXPECT_EQ(at(17, "store:opt_lang"), 1);
    EXPECT_EQ(at(21, "obj:settings.active"), false);
    EXPECT_EQ(at(25, "obj:quit question.active"), true);
    EXPECT_EQ(at(29, "obj:quit question.active"), false);
    EXPECT_EQ(at(30, "obj:loader.active"), false);
    EXPECT_EQ(at(34, "obj:loader.active"), true);
}

}  // namespace
