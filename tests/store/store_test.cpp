/*
 * Checks how a Store keeps typed values on disk and what it does when its files or folder are
 * damaged, missing, unreadable or in use. Most tests save through one Store, let it go out of
 * scope, change the folder by hand, then open another Store and look at its values, its warnings
 * and the files left behind. The scopes matter: a folder still held by another instance opens for
 * reading but refuses to save. The last test leaves files alone and checks only how the
 * environment selects the default folder.
 */
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Binary mode keeps every byte, so damaged contents can be compared exactly. A file that cannot be
// opened reads as an empty string, which is why callers check existence separately.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write(const fs::path& p, const std::string& text) {
    // The unnamed stream is flushed and closed at the end of this statement, so a Store opened on
    // the next line sees the whole text.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Comparing patterns instead of values is what makes the round trip exact: NaN is unequal to
// itself, and -0.0f == 0.0f would hide a lost sign.
std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The common reflected CRC-32, worked out here bit by bit so that a test can seal a body of its
// own without help from the store. The register starts as all ones and is inverted at the end, so
// "123456789" gives cbf43926.
std::uint32_t crc32(const std::string& s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        // The bit shifted out decides the step: a 1 folds the polynomial in, a 0 only shifts.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

// The text has to lie within a single warning; a phrase spread over two of them does not match.
bool mentions(const std::vector<std::string>& lines, const std::string& what) {
    for (auto& l : lines)
        if (l.find(what) != std::string::npos) return true;
    return false;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::path(::testing::TempDir()) / "zf_store_XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the buffer must be writable, and
        // dir may be set only after it has succeeded.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file() const { return dir / "store.json"; }
    fs::path backup() const { return dir / "store.json.bak"; }
    // Two saves: the backup holds level 3, the main file level 4.
    void save_two_generations() {
        // The Store is local, so it is gone before the caller damages files or opens its own. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        Store s(dir);
        s.set_int("level", 3);
        ASSERT_TRUE(s.save());
        s.set_int("level", 4);
        ASSERT_TRUE(s.save());
    }

    fs::path dir;
};

TEST_F(StoreTest, RoundTripKeepsTypesAndExactBits) {
    // Values that a decimal text form easily loses: a signed zero, the smallest denormal, the
    // largest float, both infinities and NaN. Their index becomes the key, so NaN is stored as
    // "f8".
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
    // The expected bits come from the same array that was saved, so the NaN payload and the sign
    // of -0.0f must survive too.
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(bits(s.get_float("f" + std::to_string(i))), bits(floats[i])) << "float " << i;
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(s.get_int("i" + std::to_string(i)), ints[i]) << "int " << i;
    EXPECT_EQ(s.get_float(""), 2.5f);
    EXPECT_EQ(s.get_int("with \"quotes\" and spaces"), 9);
    // Types survive: an int key read as float is 0, not a converted value.
    EXPECT_EQ(s.get_float("i2"), 0.0f);
    // Loading fills in values without counting as a change; otherwise each start would cause a
    // needless write.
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
        // The emptied store has to reach the disk as well: without this save the reopened Store
        // would still find level 5 and coins 12.5.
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
    // Removing the file makes a write visible: save() must report success and yet leave the file
    // absent, which shows that it skipped the disk.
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
    // The backup is given the main file's name in a folder of its own, so it is loaded as an
    // ordinary store and not through the fallback path.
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
             // The match is 10 characters long and its digit is at offset 9, so the next step
             // turns 4 into 9. The result is still well-formed JSON of the same length, and only
             // the checksum can tell.
             const auto at = t.find("\"level\": 4");
             EXPECT_NE(at, std::string::npos);
             t[at + 9] = '9';
             return t;
         }},
        {"garbage", [](std::string) { return std::string("\x7f\x45LF\0\x01", 6); }},
        {"json without checksum",
         [](std::string) { return std::string(R"({"ints":{"level":9}})"); }},
        // Deep enough to overflow the stack of any recursive walk.
        {"50,000 nested arrays",
         [](std::string) { return std::string(50000, '[') + std::string(50000, ']'); }},
        {"nested in the body",
         [](std::string t) {
             const auto at = t.find("\"level\": 4");
             EXPECT_NE(at, std::string::npos);
             // Only the digit is swapped for the nested arrays, so the outer layout stays as the
             // store wrote it and the depth is met inside the body.
             return t.replace(at + 9, 1, std::string(50000, '[') + std::string(50000, ']'));
         }},
    };
    for (auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        // Each damage starts from an empty folder, so the file set aside is numbered 1 every time.
        fs::remove_all(dir);
        fs::create_directories(dir);
        save_two_generations();
        const std::string damaged = damage(read(file()));
        write(file(), damaged);

        {
            Store s(dir);
            EXPECT_EQ(s.get_int("level"), 3);  // the backup, not a fresh install
            EXPECT_TRUE(mentions(s.warnings(), file().string()));
            const fs::path aside = dir / "store.json.damaged-1";
            EXPECT_TRUE(mentions(s.warnings(), aside.string()));
            ASSERT_TRUE(fs::exists(aside));
            EXPECT_EQ(read(aside), damaged);
            // The damaged file was moved, not copied: the main name stays free until the save
            // below.
            EXPECT_FALSE(fs::exists(file()));

            // The good copy is written back as the main file on the next save.
            EXPECT_TRUE(s.dirty());
            ASSERT_TRUE(s.save());
        }
        // Opening once more without warnings shows that the save repaired the folder and the
        // fallback is not repeated at every start.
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
    // Nothing is saved within a round, so the main name is free again for the next write. The
    // second round must pick the suffix 2 and leave the first damaged file as it was, which the
    // read after the loop confirms.
    for (int round = 1; round <= 2; ++round) {
        write(file(), "{\"body\": trunc");
        Store s(dir);
        EXPECT_EQ(s.get_int("level"), 0);
        EXPECT_TRUE(mentions(s.warnings(), "no good copy"));
        EXPECT_TRUE(fs::exists(dir / ("store.json.damaged-" + std::to_string(round))));
    }
    EXPECT_EQ(read(dir / "store.json.damaged-1"), "{\"body\": trunc");
}

// A file that could not be read may hold the newest save: it is neither moved nor replaced by the
// backup, and nothing is written over it.
TEST_F(StoreTest, UnreadableOrNonRegularFileStopsSavingAndMovesNothing) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
        bool needs_non_root;  // root reads a file of mode 000 anyway
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO",
         false},
        {"folder", [](const fs::path& p) { fs::create_directories(p / "x"); }, "a folder", false},
        // A link to itself: open fails with ELOOP, an error other than "missing", even for root.
        {"link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         "symbolic links", false},
        {"mode 000",
         [](const fs::path& p) {
             write(p, "{}");
             fs::permissions(p, fs::perms::none);
         },
         "Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_non_root && ::geteuid() == 0) continue;
        fs::remove_all(dir);
        fs::create_directories(dir);
        save_two_generations();
        const std::string old_backup = read(backup());
        // The regular file has to go first, because make() puts something else under the same
        // name.
        fs::remove(file());
        c.make(file());

        Store s(dir);
        // Falling back to 3 here would let a later save replace progress that may still exist in
        // the file that could not be read.
        EXPECT_EQ(s.get_int("level"), 0);  // not the backup's 3
        EXPECT_TRUE(mentions(s.warnings(), file().string() + " cannot be read"));
        EXPECT_TRUE(mentions(s.warnings(), c.reason));
        EXPECT_TRUE(mentions(s.warnings(), "without saving"));
        EXPECT_FALSE(s.not_saving().empty());
        EXPECT_FALSE(s.folder_unusable());
        s.set_int("coins", 40);
        EXPECT_FALSE(s.save());
        EXPECT_FALSE(fs::exists(dir / "store.json.damaged-1"));
        EXPECT_FALSE(fs::exists(dir / "store.json.tmp"));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file())));
        EXPECT_EQ(read(backup()), old_backup);
    }
}

TEST_F(StoreTest, UnusableDataFolderIsAnErrorNotANewGame) {
    write(dir / "plain", "a file, not a folder");
    // The parent of this path is a regular file, so the folder can be neither opened nor created,
    // even by root.
    Store under_file(dir / "plain" / "data");
    EXPECT_TRUE(under_file.folder_unusable());
    EXPECT_TRUE(mentions(under_file.warnings(), (dir / "plain" / "data").string()));
    EXPECT_TRUE(mentions(under_file.warnings(), "Not a directory"));
    under_file.set_int("level", 2);
    EXPECT_FALSE(under_file.save());

    if (::geteuid() == 0) GTEST_SKIP() << "root reads a folder of mode 000";
    save_two_generations();
    fs::permissions(dir, fs::perms::none);
    Store locked(dir);
    // Access is restored before any check, so TearDown can delete the folder. The save below must
    // still fail: the verdict reached when the Store was opened holds even though the folder is
    // usable again.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(locked.folder_unusable());
    EXPECT_TRUE(mentions(locked.warnings(), "Permission denied"));
    EXPECT_FALSE(locked.save());
    EXPECT_EQ(Store(dir).get_int("level"), 4);
}

// Two instances on one folder: the first keeps saving, the second reads but never writes.
TEST_F(StoreTest, SecondInstanceOnAFolderRunsWithoutSaving) {
    save_two_generations();
    // Two one-way signals: the child writes to ready once level 5 is saved, and the parent writes
    // to done when the second instance has finished.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it does not run the fixture's TearDown, which would
    // delete the folder under the parent. It also skips the destructor of first, so the end of the
    // process is what frees the folder.
    if (child == 0) {
        Store first(dir);
        first.set_int("level", 5);
        const char ok = first.save() ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(done[0], &c, 1);
        first.set_int("level", 6);
        ::_exit(first.save() ? 0 : 1);
    }
    char ok = 0;
    // Waiting for this byte guarantees that the child holds the folder and has saved 5 before
    // second opens it.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    {
        Store second(dir);
        EXPECT_EQ(second.get_int("level"), 5);
        EXPECT_TRUE(mentions(second.warnings(), "in use by another instance"));
        EXPECT_FALSE(second.folder_unusable());
        second.set_int("level", 1);
        EXPECT_FALSE(second.save());
    }
    (void)!::write(done[1], "x", 1);
    int status = 0;
    // The child must be gone before the next Store opens, or that one would find the folder in
    // use. Exit code 0 also tells that the first instance could still save after the second had
    // come and gone.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Store after(dir);  // the folder is free again once the first has gone
    EXPECT_EQ(after.get_int("level"), 6);
    EXPECT_TRUE(after.warnings().empty());
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(StoreTest, SaveGetsPastAStaleTemporaryFolderAndNamesIt) {
    // The folder has content, so a plain remove of the temporary name would fail; the save has to
    // move it aside, with what it holds, to go on.
    fs::create_directories(dir / "store.json.tmp" / "leftover");
    Store s(dir);
    s.set_int("level", 2);
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(mentions(s.warnings(), (dir / "store.json.tmp").string()));
    EXPECT_TRUE(fs::is_directory(dir / "store.json.tmp.damaged-1" / "leftover"));
    s.set_int("level", 3);
    ASSERT_TRUE(s.save());
}

// Files whose checksum is right but whose entries the store cannot hold.
TEST_F(StoreTest, ChecksummedFileWithOutOfRangeEntriesIsSetAside) {
    // Each body breaks one rule: 2147483648 is one above INT32_MAX, 1e+300 is beyond the range of
    // a float, and "level" appears under both types. The non-finite ones are refused because of
    // their key, since the round trip above keeps NaN under "f8".
    const char* bodies[] = {
        R"({"floats":{},"format":1,"ints":{"level":18446744073709551615}})",
        R"({"floats":{},"format":1,"ints":{"level":2147483648}})",
        R"({"floats":{"coins":1e+300},"format":1,"ints":{}})",
        R"({"floats":{"level":1.0},"format":1,"ints":{"level":1}})",
        // Counts and switches the game declares finite.
        R"({"floats":{"coins":"nan"},"format":1,"ints":{"level":1}})",
        R"({"floats":{"coins":"inf"},"format":1,"ints":{"level":1}})",
        R"({"floats":{"vol":"-inf"},"format":1,"ints":{"level":1}})",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        fs::remove_all(dir);
        fs::create_directories(dir);
        char crc[9];
        // Eight zero-padded hex digits and the terminator fill the nine bytes. The sum covers
        // exactly the body text inserted below, so the file gets past the checksum and is judged
        // by its entries.
        std::snprintf(crc, sizeof crc, "%08x", crc32(body));
        write(file(), std::string(R"({"body":)") + body + R"(,"crc32":")" + crc + "\"}");
        Store s(dir);
        EXPECT_EQ(s.get_int("level"), 0);
        EXPECT_TRUE(mentions(s.warnings(), "malformed entries"));
        EXPECT_TRUE(fs::exists(dir / "store.json.damaged-1"));
    }
}

TEST_F(StoreTest, MissingMainFileFallsBackToTheBackup) {
    save_two_generations();
    fs::remove(file());
    Store s(dir);
    EXPECT_EQ(s.get_int("level"), 3);
    // A backup without a main file is not taken for a fresh install, which would open silently
    // with level 0.
    EXPECT_TRUE(mentions(s.warnings(), "missing"));
}

TEST_F(StoreTest, InMemoryStoreNeverTouchesDisk) {
    Store s;
    s.set_int("level", 2);
    // With no folder there is nothing to write, yet save() succeeds and clears the dirty flag, so
    // callers need no special case.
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
    // An empty or relative XDG_DATA_HOME counts as unset, and the path is then built from HOME.
    const Case cases[] = {
        {"/data/x", "/home/u", "/data/x/zedfront"},
        {nullptr, "/home/u", "/home/u/.local/share/zedfront"},
        {"", "/home/u", "/home/u/.local/share/zedfront"},
        {"relative/dir", "/home/u", "/home/u/.local/share/zedfront"},
    };
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    // Copied before the loop, because setenv may invalidate the pointers that getenv returned. The
    // pointers are used afterwards only to tell whether a variable was set.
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
