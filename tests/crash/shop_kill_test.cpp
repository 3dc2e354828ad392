// A purchase spends the banked coins and raises the upgrade in the same frame, so the store's one
// write holds both: read after every frame's write, and after SIGKILLs landing at random moments
// of a buying spree, the coins left plus the price of every level bought is always what there was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"
#include "game/gamestate/vocabulary.h"
#include "game/progress/upgrades.h"
#include "platform/headless/sim.h"

namespace fs = std::filesystem;
namespace up = game::upgrades;
using nlohmann::json;

namespace {

constexpr float kBanked = 5000;  // more than everything costs

// Coins spent on what the store says was bought.
float spent(const engine::Store& s) {
    float sum = 0;
    for (int i = 0; i < up::kItems; ++i) {
        const auto it = static_cast<up::Item>(i);
        for (int n = 1; n <= up::level(s, it); ++n)
            sum += static_cast<float>(n * up::info(it).base_price);
    }
    return sum;
}
int bought(const engine::Store& s) {
    int n = 0;
    for (int i = 0; i < up::kItems; ++i) n += up::level(s, static_cast<up::Item>(i));
    return n;
}
int all_levels() {
    int n = 0;
    for (int i = 0; i < up::kItems; ++i) n += up::info(static_cast<up::Item>(i)).levels;
    return n;
}

// A shop with one button per upgrade, and a script pressing one a frame, round and round.
json shop_scene() {
    json objects = json::array();
    for (int i = 0; i < up::kItems; ++i)
        objects.push_back({{"name", std::string("item") + std::to_string(i)},
                           {"components",
                            {{{"type", "shop_item"},
                              {"fields", {{"item", up::info(static_cast<up::Item>(i)).name}}}}}}});
    return {{"objects", objects}};
}
std::string spree(int frames) {
    std::string s;
    for (int f = 1; f <= frames; ++f)
        s += std::to_string(f) + " call item" + std::to_string(f % up::kItems) + " shop_item buy\n";
    return s;
}

struct ShopKill : ::testing::Test {
    fs::path root;
    void SetUp() override {
        engine::Registry::instance().reset_statics();
        std::string tmpl = (fs::temp_directory_path() / "zf_shopkill_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        fs::create_directories(root / "content" / "scenes");
        std::ofstream(root / "content" / "project.json") << R"({"scenes": ["shop"]})";
        std::ofstream(root / "content" / "scenes" / "shop.json") << shop_scene().dump();
        std::ofstream(root / "spree.txt") << spree(3 * all_levels());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void fresh_store() {
        fs::remove_all(root / "data");
        engine::Store s(root / "data");
        s.set_float(game::vocab::key::coins, kBanked);
        ASSERT_TRUE(s.save());
    }
    // The runner in a child process, buying until every level is bought.
    pid_t start() {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::ostringstream out, err;
            const std::vector<std::string> args = {"--content", (root / "content").string(),
                                                   "--data",    (root / "data").string(),
                                                   "--scene",   "shop",
                                                   "--frames",  std::to_string(3 * all_levels()),
                                                   "--input",   (root / "spree.txt").string()};
            int status = 3;
            try {
                status = headless::run_sim(args, out, err);
            } catch (...) {
            }
            ::_exit(status);
        }
        return pid;
    }
};

TEST_F(ShopKill, EveryFramesWriteHoldsCoinsAndUpgradesTogether) {
    fresh_store();
    auto content = std::make_shared<engine::Content>();
    content->project().scenes = {"shop"};
    content->add_scene("shop", shop_scene());
    engine::World w(content);
    w.set_store(std::make_unique<engine::Store>(root / "data"));
    w.load_scene_now("shop");
    int writes = 0;
    for (int f = 0; f < 3 * all_levels(); ++f) {
        const int before = bought(w.store());
        w.call(*w.find("item" + std::to_string(f % up::kItems)), "shop_item", "buy");
        w.frame(1.0f / 60);
        // What a kill right now would leave (read beside the running game, which holds the lock).
        const engine::Store file(root / "data");
        ASSERT_FALSE(fs::exists(root / "data" / "store.json.damaged-1"));
        EXPECT_EQ(file.get_float(game::vocab::key::coins) + spent(file), kBanked) << "frame " << f;
        EXPECT_EQ(bought(file), bought(w.store()));
        writes += bought(w.store()) > before;
    }
    EXPECT_EQ(writes, all_levels());
}

TEST_F(ShopKill, AKillNeverLeavesCoinsSpentWithoutTheirUpgrade) {
    // How long a whole spree takes here scales the kill moments over it.
    fresh_store();
    const auto t0 = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(start(), &status, 0);
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    {
        const engine::Store done(root / "data");
        ASSERT_EQ(bought(done), all_levels());
        ASSERT_EQ(done.get_float(game::vocab::key::coins) + spent(done), kBanked);
    }
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> delay_us(0, static_cast<int>(took * 3 / 2) + 2000);
    int midway = 0, torn = 0;
    const int rounds = 80;
    for (int round = 0; round < rounds; ++round) {
        fresh_store();
        const pid_t pid = start();
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        const engine::Store after(root / "data");
        EXPECT_TRUE(after.warnings().empty()) << after.warnings().front();
        const int n = bought(after);
        if (n > 0 && n < all_levels()) ++midway;
        if (after.get_float(game::vocab::key::coins) + spent(after) != kBanked) {
            ++torn;
            ADD_FAILURE() << "round " << round << ": " << after.get_float(game::vocab::key::coins)
                          << " coins left after " << spent(after) << " spent";
        }
    }
    std::cout << "[ kills ] shop: " << rounds << " kills, " << midway
              << " in the middle of the spree, " << torn << " torn\n";
    EXPECT_GT(midway, rounds / 5);  // the kills did land while purchases were being saved
}

}  // namespace
