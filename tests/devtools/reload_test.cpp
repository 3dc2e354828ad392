// Live reload: a saved scene restarts with the edit; a broken one keeps the old scene running.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/world.h"
#include "platform/devtools/reload.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives each test its own project on disk, with one scene "t" holding one crate, and removes it
// afterwards.
struct ReloadTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so the path has to be a mutable string; `dir` is
        // taken from it only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "zf_reload_XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
        write("content/project.json", json{{"scenes", {"t"}}}.dump());
        scene("crate");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        // The temporary stream closes at the end of this statement, so the flush comes before the
        // time set below and can't overwrite it.
        std::ofstream(dir / rel, std::ios::binary) << text;
        // A step in modification time that a coarse clock would not show by itself.
        static int bump = 0;
        // `bump` keeps counting across writes: the first file is stamped one second ahead, the
        // second two, so two quick saves still differ by at least a second.
        fs::last_write_time(dir / rel,
                            fs::file_time_type::clock::now() + std::chrono::seconds(++bump));
    }
    void scene(const std::string& object) {
        write("content/scenes/t.json", json{{"objects", {{{"name", object}}}}}.dump());
    }
    session::StartOptions start() {
        session::StartOptions o;
        o.content = (dir / "content").string();
        o.data = dir / "data";
        o.scene = "t";
        return o;
    }
};

TEST_F(ReloadTest, EditRestartsTheSceneAndABrokenOneKeepsTheOld) {
    session::Started s = session::start_world(start());
    // Poll times are offsets from this one reading, so the test steps through seconds without
    // sleeping.
    const auto t0 = devtools::LiveReload::Clock::now();
    devtools::LiveReload reload(start(), std::chrono::seconds(1));
    EXPECT_EQ(reload.poll(*s.world, t0), nullptr);  // nothing changed yet

    scene("barrel");
    // Not due again within the second.
    EXPECT_EQ(reload.poll(*s.world, t0 + std::chrono::milliseconds(500)), nullptr);
    // The edit passed over at 500 ms must still be noticed now that the interval is over.
    auto next = reload.poll(*s.world, t0 + std::chrono::seconds(2));
    ASSERT_NE(next, nullptr) << (reload.errors().empty() ? "" : reload.errors()[0]);
    EXPECT_NE(next->find("barrel"), nullptr);
    EXPECT_EQ(next->find("crate"), nullptr);
    EXPECT_EQ(reload.last_changed(), std::vector<std::string>{"scenes/t.json"});
    EXPECT_TRUE(reload.errors().empty());
    // poll only hands the new world over; the caller swaps it in, which ends the old one.
    s.world = std::move(next);
    s.world->frame(1.0f / 60);

    // Cut off in the middle of an object, so the JSON can't parse.
    write("content/scenes/t.json", R"({"objects": [{"name": "drum",)");
    // Null alone could also mean nothing changed or not yet due; the error list checked next tells
    // a failed load apart.
    EXPECT_EQ(reload.poll(*s.world, t0 + std::chrono::seconds(4)), nullptr);
    ASSERT_FALSE(reload.errors().empty());
    EXPECT_NE(reload.errors()[0].find("t.json"), std::string::npos) << reload.errors()[0];
    // The old world runs on.
    s.world->frame(1.0f / 60);
    EXPECT_NE(s.world->find("barrel"), nullptr);
    // Counts only the barrel load; the broken save adds nothing.
    EXPECT_EQ(reload.reloads(), 1);

    scene("drum");  // fixed: reloads, the error gone
    next = reload.poll(*s.world, t0 + std::chrono::seconds(6));
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->find("drum"), nullptr);
    EXPECT_TRUE(reload.errors().empty());
}

}  // namespace
