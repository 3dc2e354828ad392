// The bot plays the campaign from an empty data folder, through a player's input only, and wins
// every level of the build list in order, at the first attempt.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"
#include "platform/bot/bot_grid.h"
#include "platform/bot/campaign.h"
#include "platform/bot/cli.h"
#include "platform/session/startup.h"
#include "platform/ui/touch.h"

namespace {

namespace fs = std::filesystem;
using engine::vec2;

const std::string kContent = std::string(ZF_SOURCE_DIR) + "/content";

// One folder per process, so two builds' test runs at once never share a store.
fs::path fresh_data(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("zf_campaign_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Levels "1", "2", ... as far as the build list has them without a gap, up to the map's twelve
// (the scene after them, "13", is the ending, reached from the map's last tile).
int levels_in_build_list() {
    engine::Content content(kContent);
    const auto& scenes = content.project().scenes;
    int n = 0;
    while (n < 12 && std::find(scenes.begin(), scenes.end(), std::to_string(n + 1)) != scenes.end())
        ++n;
    return n;
}

// A copy of the game under `dir` whose level 1 holds `zombies` (template, x, z) besides what it
// has, or instead of its own zombies when `only`.
struct Zombie {
    const char* kind;
    float x, z;
};
fs::path crowded_copy(const fs::path& dir, const std::vector<Zombie>& zombies, bool only) {
    const fs::path content = dir / "content";
    fs::copy(kContent, content, fs::copy_options::recursive);
    const fs::path level = content / "scenes" / "1.json";
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(level));
    auto& objects = scene["objects"];
    if (only)
        objects.erase(
            std::remove_if(objects.begin(), objects.end(),
                           [](const nlohmann::json& o) { return o.value("name", "") == "enemy"; }),
            objects.end());
    for (const Zombie& z : zombies)
        objects.push_back({{"name", "enemy"},
                           {"prefab", std::string("Prefab/") + z.kind},
                           {"position", {z.x, 0, z.z}}});
    std::ofstream(level) << scene.dump();
    return content;
}

class Campaign : public ::testing::TestWithParam<int> {};

TEST_P(Campaign, EveryLevelWonInOrderFromAFreshStart) {
    const int levels = levels_in_build_list();
    ASSERT_GE(levels, 1);
    bot::CampaignOptions o;
    o.content = kContent;
    o.seed = static_cast<std::uint64_t>(GetParam());
    o.data = fresh_data("seed" + std::to_string(GetParam())).string();
    // With the whole map built the bot goes on to the ending; otherwise it stops at the last level.
    if (levels < 12) o.last_level = levels;
    o.max_frames = 15000 * (levels + 1);  // four minutes of game a level, and the menus
    const bot::CampaignResult r = bot::play_campaign(o);
    ASSERT_EQ(r.error, "");
    std::ostringstream table;
    bot::write_table(table, r.rows, true);
    SCOPED_TRACE(table.str());
    ASSERT_EQ(r.rows.size(), static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i) {
        EXPECT_EQ(r.rows[i].level, std::to_string(i + 1));
        EXPECT_TRUE(r.rows[i].won) << "level " << r.rows[i].level;
        EXPECT_EQ(r.rows[i].attempts, 1) << "level " << r.rows[i].level;
        EXPECT_EQ(r.rows[i].revived, 0) << "level " << r.rows[i].level;
        EXPECT_GT(r.rows[i].life, 0.0f) << "level " << r.rows[i].level;
    }
    if (levels >= 12) {
        EXPECT_TRUE(r.finished) << "the ending was not reached";
    }
    fs::remove_all(o.data);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Campaign, ::testing::Values(1, 2, 3));

// Knocked down, the bot takes the second-chance video; the campaign's network has one to show and
// it is watched to its end, so the soldier stands again and the row says so. A copy of the game
// whose first level crowds a knife-only soldier with fat zombies at the start makes sure it falls.
TEST(Campaign, SecondChanceVideoIsTakenAndCounted) {
    const fs::path dir = fresh_data("crowded");
    std::vector<Zombie> crowd;
    for (float x : {-2.5f, -1.0f, 1.0f, 2.5f})
        for (float z : {3.0f, 5.0f}) crowd.push_back({"zombie_fat", x, z});
    const fs::path content = crowded_copy(dir, crowd, false);

    bot::CampaignOptions o;
    o.content = content.string();
    o.data = (dir / "data").string();
    fs::create_directories(o.data);
    o.last_level = 1;
    o.max_frames = 5000;  // the menus, then about a minute of the level
    const bot::CampaignResult r = bot::play_campaign(o);
    ASSERT_EQ(r.error, "");
    std::ostringstream table;
    bot::write_table(table, r.rows, true);
    SCOPED_TRACE(table.str());
    ASSERT_FALSE(r.rows.empty());
    EXPECT_EQ(r.rows[0].level, "1");
    EXPECT_EQ(r.rows[0].attempts, 1);
    EXPECT_EQ(r.rows[0].revived, 1) << "one video a level: the second fall ends the attempt";
    fs::remove_all(dir);
}

// With the shop on, the bot spends what it banked between levels and plays on: upgrades of the
// gun it held most, cheapest first, then life and armour until the coins pay for nothing more;
// the other weapons' upgrades stay unbought.
TEST(Campaign, ShopBuysTheHeldGunsUpgradesThenLifeAndArmour) {
    struct Case {
        int from_level;  // a saved game that has just unlocked it
        float coins;
        const char* gun;  // the one it holds most there, as the upgrade keys spell it
        bool gun_maxed;   // the coins pay for every level of its three upgrades
    };
    const Case cases[] = {
        {1, 1000, "pistol", true},  // 660 coins max the pistol; life and armour take the rest
        {3, 150, "rifel", false},   // the rifle found before level 3 is the one in hand
    };
    const char* const guns[] = {"pistol", "rifel", "shot"};
    for (const Case& c : cases) {
        SCOPED_TRACE("from level " + std::to_string(c.from_level));
        const fs::path data = fresh_data("shop" + std::to_string(c.from_level));
        bot::CampaignOptions o;
        o.content = kContent;
        o.data = data.string();
        o.shop = true;
        o.last_level = c.from_level + 1;  // the level after the shop is played too
        o.max_frames = 15000 * 3;
        o.store.emplace_back("coins", c.coins);
        if (c.from_level > 1) {
            o.store.emplace_back("level", c.from_level);
            for (int w = 1; w < c.from_level; ++w) o.store.emplace_back(guns[w - 1], 1);
        }
        const bot::CampaignResult r = bot::play_campaign(o);
        ASSERT_EQ(r.error, "");
        std::ostringstream table;
        bot::write_table(table, r.rows, true);
        SCOPED_TRACE(table.str());
        ASSERT_EQ(r.rows.size(), 2u);
        EXPECT_TRUE(r.rows[0].won && r.rows[1].won);

        const engine::Store store(data);
        int spent = 0;  // by the upgrades' prices: level n of one costs n times its base
        auto bought = [&](const std::string& item, int base) {
            const int n = store.get_int("up_" + item);
            spent += base * n * (n + 1) / 2;
            return n;
        };
        for (const char* g : guns) {
            const int base = std::string(g) == "pistol" ? 40 : 60;
            const int ammo = std::string(g) == "pistol" ? 30 : 40;
            const int levels = bought(std::string("dmg_") + g, base) +
                               bought(std::string("rate_") + g, base) +
                               bought(std::string("ammo_") + g, ammo);
            if (std::string(g) != c.gun) {
                EXPECT_EQ(levels, 0) << g;
            } else {
                EXPECT_GT(levels, 0) << g;
                EXPECT_EQ(levels == 9, c.gun_maxed) << g << " upgrades: " << levels;
            }
        }
        const int life = bought("life", 80), armour = bought("armour", 80);
        if (c.gun_maxed) {
            EXPECT_GT(life + armour, 0);
        }
        // Every coin the bot holds was banked; what it spent is what the levels paid in less what
        // is left, so nothing was bought twice or for free.
        const float left = store.get_float("coins");
        EXPECT_FLOAT_EQ(left, c.coins + r.rows[0].coins + r.rows[1].coins - spent);
        // It left the shop with nothing more of life and armour to afford.
        if (c.gun_maxed) {
            EXPECT_LT(left - r.rows[1].coins, 80.0f * (std::min(life, armour) + 1));
        }
        fs::remove_all(data);
    }
}

// A bunch of zombies coming at a soldier who owns hand bombs: bombs go into the bunch, and the
// bunch dies before it lays a hand on him more than twice.
TEST(Campaign, HandBombsGoIntoABunch) {
    const fs::path dir = fresh_data("bunch");
    const fs::path content = crowded_copy(dir,
                                          {{"zombie", -0.8f, 12},
                                           {"zombie", 0.8f, 12},
                                           {"zombie", -0.8f, 13.5f},
                                           {"zombie", 0.8f, 13.5f}},
                                          true);
    session::StartOptions start;
    start.content = content.string();
    start.data = dir / "data";
    start.scene = "1";
    start.seed = 1;
    start.store = {{"bom", std::int32_t{1}}};
    session::Started started = session::start_world(start);
    engine::World& world = *started.world;
    ui::Touch touch;
    bot::Driver driver(1);
    auto living = [&] {
        int n = 0;
        for (auto& o : world.objects())
            if (o->active() && !o->removed() && (o->name() == "enemy" || o->name() == "enemywall"))
                ++n;
        return n;
    };
    auto count = [&](const char* name) {
        const engine::GameObject* o = world.find(name);
        return o && o->ui() ? o->ui()->text : std::string();
    };
    float lowest_life = 1;
    int frames = 0;
    for (; frames < 60 * 20 && (frames < 120 || living() > 0); ++frames) {
        touch.begin_frame();
        driver.before_frame(world, touch);
        touch.feed(world);
        world.frame(1.0f / 60.0f);
        if (const engine::GameObject* bar = world.find("lifebar"))
            lowest_life = std::min(lowest_life, bar->local_scale().x);
    }
    EXPECT_EQ(living(), 0) << "after " << frames << " frames";
    EXPECT_NE(count("ammo_bom"), "3") << "no bomb thrown";
    EXPECT_NE(count("ammo_bom"), "") << "bombs never in hand";
    EXPECT_GE(lowest_life, 0.75f);
    fs::remove_all(dir);
}

// The grid the bot walks by: around walls, never through them, and as near as it can get to a
// goal it cannot reach.
TEST(BotGrid, PathsGoAroundWallsAndStopShortOfWhatCannotBeReached) {
    bot::BotGrid g;
    // A wall across the middle with a gap at the right end, and a closed box on the far side.
    g.build({{{-10, -0.5f}, {6, 0.5f}},
             {{-9, 6}, {-5, 7}},
             {{-9, 10}, {-5, 11}},
             {{-9, 6}, {-8, 11}},
             {{-6, 6}, {-5, 11}}},
            {-10, -10}, {10, 12}, 0.4f);
    EXPECT_TRUE(g.blocked({0, 0}));
    EXPECT_FALSE(g.blocked({0, -3}));
    EXPECT_FALSE(g.clear_line({0, -3}, {0, 3}));

    const auto around = g.path({0, -3}, {0, 3});
    ASSERT_FALSE(around.empty());
    EXPECT_EQ(around.back(), vec2(0, 3));
    float right_most = -1e9f;
    for (std::size_t i = 0; i < around.size(); ++i) {
        EXPECT_FALSE(g.blocked(around[i])) << "waypoint " << i;
        right_most = std::max(right_most, around[i].x);
    }
    EXPECT_GT(right_most, 6.0f) << "the path must pass the end of the wall";

    // Inside the closed box: the path ends at the nearest open cell outside it.
    const auto shut = g.path({0, -3}, {-7, 8.5f});
    ASSERT_FALSE(shut.empty());
    EXPECT_FALSE(g.blocked(shut.back()));
    EXPECT_LT(glm::length(shut.back() - vec2(-7, 8.5f)), 3.5f);

    // Costly ground (acid, drums) is walked around when there is room.
    bot::BotGrid open;
    open.build({}, {-10, -10}, {10, 10}, 0.4f);
    open.add_cost({0, 0}, 2.0f, 30.0f);
    const auto detour = open.path({0, -6}, {0, 6});
    ASSERT_FALSE(detour.empty());
    for (vec2 p : detour) EXPECT_GT(glm::length(p), 1.5f);
}

// A step between two cells is walked by a body wider than a line: a diagonal step passes both
// cells beside it, so neither may be blocked: not around one blocked cell, not through the gap
// between two that meet at a corner.
TEST(BotGrid, DiagonalStepsNeverCutPastABlockedCorner) {
    // Whether the walk from `from` along `path` cuts past a blocked cell at any step.
    auto cuts = [](const bot::BotGrid& g, vec2 from, const std::vector<vec2>& path) {
        for (vec2 p : path) {
            if (g.blocked({p.x, from.y}) || g.blocked({from.x, p.y})) return true;
            from = p;
        }
        return false;
    };
    struct Case {
        const char* what;
        std::vector<bot::Footprint> solids;
        vec2 from, to;
    };
    // Cells are half a unit; with no clearance a footprint blocks the cells whose centres it holds.
    const Case cases[] = {
        {"one cell", {{{2.1f, 2.1f}, {2.4f, 2.4f}}}, {1.75f, 2.25f}, {2.25f, 2.75f}},
        {"corner to corner",
         {{{2.1f, 2.1f}, {2.4f, 2.4f}}, {{2.6f, 2.6f}, {2.9f, 2.9f}}},
         {2.25f, 2.75f},
         {2.75f, 2.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bot::BotGrid g;
        g.build(c.solids, {-4, -4}, {6, 6}, 0);
        ASSERT_FALSE(g.blocked(c.from));
        ASSERT_FALSE(g.blocked(c.to));
        const auto path = g.path(c.from, c.to);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), c.to);
        EXPECT_FALSE(cuts(g, c.from, path));
    }
}

// A player the physics lost (NaN or inf position) is off the grid: no path, no clear line, and
// no undefined float-to-int conversion on the way (the sanitizer build stops on one).
TEST(BotGrid, PositionsThatAreNotFiniteAreOffTheGrid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    bot::BotGrid g;
    g.build({{{-1, -1}, {1, 1}}, {{nan, 0}, {inf, inf}}}, {-10, -10}, {10, 10}, 0.4f);
    EXPECT_TRUE(g.blocked({0, 0}));
    for (vec2 bad : {vec2(nan, 0), vec2(0, inf), vec2(-inf, -inf), vec2(3e38f, 0)}) {
        EXPECT_TRUE(g.blocked(bad));
        EXPECT_TRUE(g.path(bad, {5, 5}).empty());
        EXPECT_FALSE(g.clear_line({5, 5}, bad));
        EXPECT_FALSE(g.path({5, -5}, bad).empty()) << "toward the nearest reachable cell";
    }
    bot::BotGrid lost;
    lost.build({}, {nan, nan}, {inf, inf}, 0.4f);
    EXPECT_GE(lost.width(), 1);
    EXPECT_GE(lost.height(), 1);
}

// The command line: what it refuses, and that a run it cannot finish says so in its status.
TEST(BotCommandLine, RefusesWhatItCannotUseAndReportsAnUnfinishedCampaign) {
    const std::string data = fresh_data("cli").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;  // in the error line
    };
    const Case cases[] = {
        {{"--bot", "--data", data}, 2, "missing --content"},
        {{"--bot", "--content", kContent}, 2, "missing --data"},
        {{"--bot", "--content", kContent, "--data", data, "--bot-style", "fast"}, 2, "--bot-style"},
        {{"--bot", "--content", kContent, "--data", data, "--bot-level", "0"}, 2, "--bot-level"},
        {{"--bot", "--content", kContent, "--data", data, "--bot-shop=yes"}, 2, "--bot-shop"},
        {{"--bot", "--content", kContent, "--data", data, "--fly"}, 2, "--fly"},
        {{"--bot", "--content", kContent, "--data", data, "--seed", "-3"}, 2, "--seed"},
        {{"--bot", "--content", kContent, "--data", data, "--store-int", "level"}, 2, "KEY=VALUE"},
        {{"--bot", "--content", "/nonexistent/content", "--data", data}, 2, "/nonexistent"},
        // Ten frames reach no ending: status 1, and the table is still written.
        {{"--bot", "--content", kContent, "--data", data, "--frames", "10"}, 1, "did not reach"},
        // One attempt at a level cut short is a lost row, not an unfinished campaign.
        {{"--bot", "--content", kContent, "--data", data, "--bot-level", "2", "--frames", "10"},
         1,
         ""},
        {{"--bot", "--help"}, 0, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(bot::run_cli(c.args, out, err), c.status) << c.args.back();
        if (c.says.empty()) {
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        }
        if (c.status == 1) {
            EXPECT_EQ(out.str().rfind("level\tseed\twon", 0), 0u) << out.str();
        }
    }
    fs::remove_all(data);
}

// A campaign whose saves fail says why and fails, as the plain runner does. Files of more than
// a few bytes cannot be written here, as on a full disk.
TEST(BotCommandLine, FailedSavesAreReportedAndFailTheRun) {
    const std::string data = fresh_data("nosave").string();
    std::ostringstream out, err;
    int status;
    {
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = old;
        tiny.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        status = bot::run_cli({"--bot", "--content", kContent, "--data", data, "--frames", "120"},
                              out, err);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.str().find("warning: store: cannot save"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("File too large"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("error: the store in " + data + " could not be saved"),
              std::string::npos)
        << err.str();
    fs::remove_all(data);
}

}  // namespace
