// The first level played through the headless runner with the bundled demo scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/headless/sim.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs one demo script through the simulator and returns its trace, one JSON object per line, in
// file order. The tests first assert that there is one line per requested frame, because they then
// use frame numbers to find entries.
std::vector<json> play(const std::string& script, std::vector<std::string> extra, int frames) {
    const fs::path dir =
        fs::temp_directory_path() / ("zf_level1_" + script + "_" + std::to_string(::getpid()));
    // The name holds the script and the process id, so two test processes running at once do not
    // share a folder. Anything left under the same name is cleared, so the run starts with an
    // empty data folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string content = ZF_SOURCE_DIR "/content";
    std::vector<std::string> args = {"--content", content,
                                     "--data",    (dir / "data").string(),
                                     "--scene",   "1",
                                     "--frames",  std::to_string(frames),
                                     "--input",   content + "/demo/" + script,
                                     "--trace",   (dir / "trace.jsonl").string()};
    // Each name becomes a key under "watch" in the trace lines. The tests read those keys from
    // const JSON, where operator[] needs the key to exist, so a value a test wants to look at must
    // be listed here first.
    for (const char* w :
         {"count:enemy", "static:gameOn.gameWin", "static:gameOn.gameOver",
          "static:gameOn.re_chance", "static:gameOn.hurt_tim", "static:gameOn.gameScreen",
          "static:gameOn.coins", "store:level", "store:coins", "obj:panel_win.active",
          "obj:panel_second_chance.active", "obj:panel_gameover.active"}) {
        args.push_back("--watch");
        args.push_back(w);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    // EXPECT rather than ASSERT, since a gtest ASSERT can only return from a void function. After
    // a failed run the lines read so far are still returned, and the size check in the caller ends
    // the test.
    EXPECT_EQ(headless::run_sim(args, out, err), 0) << err.str();
    std::vector<json> lines;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
    fs::remove_all(dir);
    return lines;
}

}  // namespace

TEST(Level1, TheWinningRunClearsTheRoadReachesTheFinishAndBanksTheLevel) {
    const auto t =
        play("level1-win.txt", {"--store-int", "rifel=1", "--store-int", "gun_num=2"}, 1800);
    ASSERT_EQ(t.size(), 1800u);
    // Frame numbers, with 0 standing for "not seen yet".
    int first_win = 0, enemies_seen = 0, win_panel = 0, left = 0;
    float level_coins = 0;
    for (auto& line : t) {
        const json& w = line["watch"];
        // Overwritten on each match, so it ends as the last frame with an enemy alive. Being below
        // first_win therefore also shows that none appeared after the win.
        if (w["count:enemy"].get<int>() > 0) enemies_seen = line["frame"];
        if (!first_win && w["static:gameOn.gameWin"].get<bool>()) {
            first_win = line["frame"];
            EXPECT_EQ(w["count:enemy"], 0) << "won with a zombie left";
            level_coins = w["static:gameOn.coins"].get<float>();
        }
        if (line["scene"] == "1" && w["static:gameOn.gameScreen"] == 1 &&
            w["obj:panel_win.active"] == true)
            win_panel = win_panel ? win_panel : int(line["frame"]);
        if (!left && line["scene"] == "Levels") left = line["frame"];
    }
    ASSERT_GT(first_win, 0) << "the level was never won";
    EXPECT_GT(enemies_seen, 0);
    EXPECT_LT(enemies_seen, first_win) << "every enemy is gone before the win";
    EXPECT_GT(win_panel, 0) << "the win panel showed";
    ASSERT_GT(left, win_panel) << "the win exit loads the level map";
    EXPECT_GT(level_coins, 0.0f) << "coins were collected";
    // With frames numbered from 1, frame left sits at index left - 1, so left - 2 is the last
    // frame before the map.
    const json& before = t[left - 2]["watch"];
    const json& after = t.back()["watch"];
    EXPECT_EQ(before["store:level"], 1);
    EXPECT_EQ(after["store:level"], 2);
    // Compares the gain, not the total, so it holds whatever the store had before.
    EXPECT_FLOAT_EQ(after["store:coins"].get<float>() - before["store:coins"].get<float>(),
                    level_coins);
}

TEST(Level1, TheDeathRunOffersASecondChanceThenShowsGameOver) {
    const auto t = play("level1-death.txt", {}, 1200);
    ASSERT_EQ(t.size(), 1200u);
    int offer = 0, over = 0;
    float last_countdown = 5;
    for (auto& line : t) {
        const json& w = line["watch"];
        if (w["static:gameOn.re_chance"].get<bool>()) {
            if (!offer) offer = line["frame"];
            const float left = w["static:gameOn.hurt_tim"].get<float>();
            EXPECT_LE(left, last_countdown) << "the countdown only falls";
            EXPECT_LE(left, 5.0f);
            last_countdown = left;
            // The panel follows the state one frame later.
            if (int(line["frame"]) > offer + 1) {
                EXPECT_EQ(w["obj:panel_second_chance.active"], true);
            }
        }
        if (!over && w["static:gameOn.gameOver"].get<bool>()) over = line["frame"];
    }
    ASSERT_GT(offer, 0) << "the soldier never fell";
    ASSERT_GT(over, offer);
    // At 60 frames a second, an offer in frame 400 and an end in frame 700 give exactly 5.0. The
    // tolerance of 0.1 allows six frames either way.
    EXPECT_NEAR((over - offer) / 60.0, 5.0, 0.1) << "five seconds of offer";
    const json& end = t.back()["watch"];
    EXPECT_EQ(end["static:gameOn.gameScreen"], 0);
    EXPECT_EQ(end["obj:panel_gameover.active"], true);
    EXPECT_EQ(end["obj:panel_second_chance.active"], false);
}

TEST(Level1, AllBundledContentIsValid) {
    std::ostringstream out, err;
    EXPECT_EQ(headless::run_sim({"--validate", "--content", ZF_SOURCE_DIR "/content"}, out, err), 0)
        << out.str() << err.str();
}
