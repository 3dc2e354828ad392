// The runner's paths and names from outside: a trace, data folder, scene, script line or stored key
// it cannot use is an error before the first frame, naming what and why; a full disk under the
// trace names what failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <thread>

#include "engine/store/store.h"
#include "platform/headless/sim.h"
#include "sim_fixture.h"

using namespace simtest;
namespace fs = std::filesystem;

namespace {

struct BadPaths : ::testing::Test {
    Scratch s;
    void SetUp() override { s.content({{"t", {{"objects", {{{"name", "x"}}}}}}}); }
    std::vector<std::string> base(std::vector<std::string> more = {}) {
        std::vector<std::string> a = {"--content", s.path("content").string(),
                                      "--data",    s.path("data").string(),
                                      "--scene",   "t",
                                      "--frames",  "3"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
};

TEST_F(BadPaths, ArgumentsTheRunnerCannotUseStopItBeforeTheFirstFrame) {
    fs::create_directories(s.path("folder.jsonl"));
    s.write("plain", "a file");
    s.write("nul.txt", std::string("1 key Escape down\n2 key Esc\0ape down\n", 37));
    const std::string trace = s.path("out.jsonl").string();
    struct Case {
        std::vector<std::string> args;
        std::string names;  // what the one error line must hold
        std::string trace;  // a trace file that must not be left, nor its .tmp
    } cases[] = {
        {{"--trace", s.path("folder.jsonl").string()}, "folder.jsonl", ""},
        {{"--trace", s.path("folder.jsonl").string()}, "is a folder", ""},
        {{"--trace", s.path("nowhere/out.jsonl").string()}, "No such file or directory", ""},
        {{"--scene", "../project", "--trace", trace}, "\"../project\"", trace},
        {{"--scene", "sub/t", "--trace", trace}, "not a path", trace},
        {{"--data", s.path("plain/data").string(), "--trace", trace}, "Not a directory", trace},
        {{"--input", s.path("nul.txt").string(), "--trace", trace}, "nul.txt:2:", trace},
        {{"--input", s.path("nul.txt").string()}, "NUL", ""},
        {{"--store-int", "\xff\xfe=1", "--trace", trace}, "UTF-8", trace},
        {{"--store-float", "caf\xc3=1.5"}, "UTF-8", ""},
    };
    for (auto& c : cases) {
        // The scene and data folder given last win over the base's (options may not repeat).
        std::vector<std::string> args = base();
        for (std::size_t i = 0; i + 1 < c.args.size(); i += 2) {
            auto at = std::find(args.begin(), args.end(), c.args[i]);
            if (at != args.end())
                *(at + 1) = c.args[i + 1];
            else
                args.insert(args.end(), {c.args[i], c.args[i + 1]});
        }
        RunResult r = run(args);
        EXPECT_EQ(r.status, 2) << c.names << ": " << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.names;  // not a frame played
        EXPECT_FALSE(fs::exists(s.path("folder.jsonl.tmp"))) << c.names;
        if (!c.trace.empty()) {
            EXPECT_FALSE(fs::exists(c.trace) || fs::exists(c.trace + ".tmp")) << c.names;
        }
    }
    EXPECT_FALSE(fs::exists(s.path("project.json")));
}

// A trace named by a FIFO, or a link to one or to a file, is written through it: the FIFO's
// reader gets every line and the FIFO and links stay what they were.
TEST_F(BadPaths, ATraceIntoAFifoOrThroughALinkLeavesThemInPlace) {
    const std::string fifo = s.path("trace.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, s.path("to_fifo"));
    s.write("real.jsonl", "old");
    fs::create_symlink(s.path("real.jsonl"), s.path("to_file"));
    for (const std::string name : {"trace.fifo", "to_fifo"}) {
        // The read end is open first, so the runner's open does not wait; three short lines
        // fit in the pipe.
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        RunResult r = run(base({"--trace", s.path(name).string()}));
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            got.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(lines_of(got).size(), 3u) << name;
        EXPECT_TRUE(fs::is_fifo(fifo)) << name;
        EXPECT_FALSE(fs::exists(s.path(name).string() + ".tmp")) << name;
    }
    EXPECT_TRUE(fs::is_symlink(s.path("to_fifo")));
    RunResult r = run(base({"--trace", s.path("to_file").string()}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(s.path("to_file")));
    EXPECT_EQ(lines_of(s.read("real.jsonl")).size(), 3u);
    EXPECT_FALSE(fs::exists(s.path("to_file.tmp")) || fs::exists(s.path("real.jsonl.tmp")));
}

// Writes to a file descriptor and fails as the descriptor does, as standard output would.
class FdOut : public std::streambuf {
public:
    explicit FdOut(int fd) : fd_(fd) {}

protected:
    int overflow(int c) override {
        const char ch = static_cast<char>(c);
        return c == EOF || ::write(fd_, &ch, 1) == 1 ? c : EOF;
    }
    std::streamsize xsputn(const char* p, std::streamsize n) override {
        const ssize_t w = ::write(fd_, p, static_cast<std::size_t>(n));
        return w < 0 ? 0 : w;
    }

private:
    int fd_;
};

TEST_F(BadPaths, FullDiskUnderStandardOutputNamesWhatFailed) {
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    FdOut buf(fd);
    std::ostream out(&buf);
    std::ostringstream err;
    const int status = headless::run_sim(base(), out, err);
    ::close(fd);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.str().find("standard output"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("No space left on device"), std::string::npos) << err.str();
}

TEST_F(BadPaths, SecondInstanceOnTheDataFolderPlaysButSaysItDoesNotSave) {
    {
        engine::Store first(s.path("data"));  // the game, still running
        first.set_int("level", 4);
        ASSERT_TRUE(first.save());
        RunResult r = run(base({"--store-int", "level=9", "--watch", "store:level"}));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("in use by another instance"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("could not be saved"), std::string::npos) << r.err;
        EXPECT_EQ(lines_of(r.out).size(), 3u);  // it played
    }
    EXPECT_EQ(engine::Store(s.path("data")).get_int("level"), 4);
}

}  // namespace
