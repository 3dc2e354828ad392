#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;
using engine::Store;

namespace {

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

bool mentions(const std::vector<std::string>& lines, const std::string& what) {
    for (auto& l : lines)
        if (l.find(what) != std::string::npos) return true;
    return false;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::path(::testing::TempDir()) / "zf_store_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file() const { return dir / "store.json"; }
    fs::path backup() const { return dir / "store.json.bak"; }
    // Two saves: the backup holds level 3, the main file level 4.
    void save_two_generations() {
        Store s(dir);
        s.set_int("level", 3);
        ASSERT_TRUE(s.save());
        s.set_int("level", 4);
        ASSERT_TRUE(s.save());
    }

    fs::path dir;
};

TEST_F(StoreTest, RoundTripKeepsTypesAndExactBits) {
    const std::vector<float> floats = {
        0.1f,         -0.0f,       -7.4505806e-8f, std::numeric_limits<float>::denorm_min(),
        FLT_MAX,      1.0f / 3.0f, INFINITY,       -INFINITY,
        std::nanf("")};
    const std::vector<std::int32_t> ints = {0, -1, 7, INT32_MIN, INT32_MAX};
    {
        Store s(dir);
        for (std::size_t i = 0; i < floats.size(); ++i)
            s.set_float("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) s.set_int("i" + std::to_string(i), ints[i]);
        s.set_float("", 2.5f);  // odd key names survive too
        s.set_int("with \"quotes\" and spaces", 9);
        ASSERT_TRUE(s.save());
    }
    Store s(dir);
    EXPECT_TRUE(s.warnings().empty());
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(bits(s.get_float("f" + std::to_string(i))), bits(floats[i])) << "float " << i;
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(s.get_int("i" + std::to_string(i)), ints[i]) << "int " << i;
    EXPECT_EQ(s.get_float(""), 2.5f);
    EXPECT_EQ(s.get_int("with \"quotes\" and spaces"), 9);
    // Types survive: an int key read as float is 0, not a converted value.
    EXPECT_EQ(s.get_float("i2"), 0.0f);
    EXPECT_FALSE(s.dirty());
}

TEST_F(StoreTest, NeverWrittenAndMistypedKeysReadZero) {
    Store s(dir);
    EXPECT_TRUE(s.warnings().empty());  // no file: a fresh install, silently
    EXPECT_EQ(s.get_int("level"), 0);
    EXPECT_EQ(s.get_float("coins"), 0.0f);
    EXPECT_FALSE(s.has("level"));

    s.set_float("vol", 1);
    EXPECT_EQ(s.get_int("vol"), 0);
    s.set_int("vol", 2);  // a key holds one type: the int replaces the float
    EXPECT_EQ(s.get_int("vol"), 2);
    EXPECT_EQ(s.get_float("vol"), 0.0f);
}

TEST_F(StoreTest, DeleteAllEmptiesTheStoreAndTheFile) {
    {
        Store s(dir);
        s.set_int("level", 5);
        s.set_float("coins", 12.5f);
        ASSERT_TRUE(s.save());
        s.delete_all();
        EXPECT_TRUE(s.dirty());
        EXPECT_EQ(s.get_int("level"), 0);
        EXPECT_EQ(s.get_float("coins"), 0.0f);
        EXPECT_FALSE(s.has("level"));
        ASSERT_TRUE(s.save());
    }
    Store s(dir);
    EXPECT_FALSE(s.has("level"));
    EXPECT_FALSE(s.has("coins"));
    EXPECT_TRUE(s.warnings().empty());
}

TEST_F(StoreTest, WritesOnlyWhenSomethingChanged) {
    Store s(dir);
    EXPECT_FALSE(s.dirty());
    s.set_int("gun_num", 2);
    s.set_float("vol", 1);
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(dir / "store.json.tmp"));

    // Rewriting the same values (as the game does every frame) is no change.
    s.set_int("gun_num", 2);
    s.set_float("vol", 1);
    EXPECT_FALSE(s.dirty());
    fs::remove(file());
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(fs::exists(file()));

    s.set_float("vol", -0.0f);  // a different bit pattern is a change
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(StoreTest, BackupHoldsTheFileBeforeTheLastSave) {
    save_two_generations();
    const fs::path other = dir / "from_backup";
    fs::create_directory(other);
    fs::copy_file(backup(), other / "store.json");
    EXPECT_EQ(Store(other).get_int("level"), 3);
    EXPECT_EQ(Store(dir).get_int("level"), 4);
}

TEST_F(StoreTest, DamagedFileIsSetAsideAndTheLastGoodCopyIsUsed) {
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damages = {
        {"truncated", [](std::string t) { return t.substr(0, t.size() / 2); }},
        {"empty", [](std::string) { return std::string(); }},
        {"digit changed",
         [](std::string t) {
             const auto at = t.find("\"level\": 4");
             EXPECT_NE(at, std::string::npos);
             t[at + 9] = '9';
             return t;
         }},
        {"garbage", [](std::string) { return std::string("\x7f\x45LF\0\x01", 6); }},
        {"json without checksum",
         [](std::string) { return std::string(R"({"ints":{"level":9}})"); }},
    };
    for (auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        save_two_generations();
        const std::string damaged = damage(read(file()));
        write(file(), damaged);

        Store s(dir);
        EXPECT_EQ(s.get_int("level"), 3);  // the backup, not a fresh install
        EXPECT_TRUE(mentions(s.warnings(), file().string()));
        const fs::path aside = dir / "store.json.damaged-1";
        EXPECT_TRUE(mentions(s.warnings(), aside.string()));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(read(aside), damaged);
        EXPECT_FALSE(fs::exists(file()));

        // The good copy is written back as the main file on the next save.
        EXPECT_TRUE(s.dirty());
        ASSERT_TRUE(s.save());
        Store again(dir);
        EXPECT_EQ(again.get_int("level"), 3);
        EXPECT_TRUE(again.warnings().empty());
    }
}

TEST_F(StoreTest, DamageWithNoGoodCopyWarnsAndKeepsEveryDamagedFile) {
    {
        Store s(dir);
        s.set_int("level", 6);
        ASSERT_TRUE(s.save());  // one save: no backup yet
    }
    ASSERT_FALSE(fs::exists(backup()));
    for (int round = 1; round <= 2; ++round) {
        write(file(), "{\"body\": trunc");
        Store s(dir);
        EXPECT_EQ(s.get_int("level"), 0);
        EXPECT_TRUE(mentions(s.warnings(), "no good copy"));
        EXPECT_TRUE(fs::exists(dir / ("store.json.damaged-" + std::to_string(round))));
    }
    EXPECT_EQ(read(dir / "store.json.damaged-1"), "{\"body\": trunc");
}

TEST_F(StoreTest, MissingMainFileFallsBackToTheBackup) {
    save_two_generations();
    fs::remove(file());
    Store s(dir);
    EXPECT_EQ(s.get_int("level"), 3);
    EXPECT_TRUE(mentions(s.warnings(), "missing"));
}

TEST_F(StoreTest, InMemoryStoreNeverTouchesDisk) {
    Store s;
    s.set_int("level", 2);
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(s.get_int("level"), 2);
    EXPECT_TRUE(s.file().empty());
}

TEST(StoreDataDir, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* expect;
    };
    const Case cases[] = {
        {"/data/x", "/home/u", "/data/x/zedfront"},
        {nullptr, "/home/u", "/home/u/.local/share/zedfront"},
        {"", "/home/u", "/home/u/.local/share/zedfront"},
        {"relative/dir", "/home/u", "/home/u/.local/share/zedfront"},
    };
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    const std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
    for (const auto& c : cases) {
        if (c.xdg)
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(engine::default_data_dir(), fs::path(c.expect)) << (c.xdg ? c.xdg : "(unset)");
    }
    if (old_xdg)
        ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (old_home) ::setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
