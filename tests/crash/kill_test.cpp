// The runner killed (SIGKILL) at random moments while it saves every frame: every value it had
// saved before the kill reads back, no file is left unreadable, and a second instance on the same
// folder never writes over the first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"
#include "platform/headless/sim.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kSlots = 40;  // keys rewritten in turn, so the file is more than a few bytes

// Counts frames in the store: "n" goes up by one a frame, "half" is n / 2 and "slotK" holds the
// n that last wrote it. All three are written in the same frame, so one file holds them together.
class storecounter : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<storecounter>&) {}
    void update() override {
        engine::Store& s = world().store();
        const int n = s.get_int("n") + 1;
        s.set_int("n", n);
        s.set_float("half", static_cast<float>(n) / 2);
        s.set_int("slot" + std::to_string(n % kSlots), n);
    }
};
ZF_COMPONENT(storecounter, "storecounter");

// Hands every write straight to a file descriptor, so a line the parent has read is a frame the
// child had finished (and saved) before it was killed.
class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : fd_(fd) {}

protected:
    int overflow(int c) override {
        if (c == EOF) return 0;
        const char ch = static_cast<char>(c);
        return xsputn(&ch, 1) == 1 ? c : EOF;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::streamsize done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd_, s + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return done;
            done += w;
        }
        return done;
    }

private:
    int fd_;
};

struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of its trace
    std::string text;
};

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zf_kill_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        fs::create_directories(root / "content" / "scenes");
        std::ofstream(root / "content" / "project.json") << R"({"scenes": ["count"]})";
        std::ofstream(root / "content" / "scenes" / "count.json")
            << R"({"objects": [{"name": "counter", "components": [{"type": "storecounter"}]}]})";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Starts the runner in a child process; by default it would run far longer than any kill
    // delay.
    Child start(const std::vector<std::string>& extra = {}, const char* frames = "1000000") {
        int p[2];
        EXPECT_EQ(::pipe(p), 0);
        Child c;
        c.pid = ::fork();
        if (c.pid == 0) {
            ::close(p[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);  // the log's stderr copy
            FdBuf buf(p[1]);
            std::ostream out(&buf);
            std::ostringstream err;
            std::vector<std::string> args = {"--content", (root / "content").string(),
                                             "--data",    (root / "data").string(),
                                             "--scene",   "count",
                                             "--frames",  frames,
                                             "--watch",   "store:n"};
            args.insert(args.end(), extra.begin(), extra.end());
            int status = 3;
            try {  // never back into the test runner's own code
                status = headless::run_sim(args, out, err);
            } catch (...) {
            }
            ::_exit(status);
        }
        ::close(p[1]);
        c.out = p[0];
        ::fcntl(c.out, F_SETFL, O_NONBLOCK);
        return c;
    }

    // Reads what the children write until each one's moment (after the start) and kills it then;
    // one that ends first is only waited for.
    static void kill_at(std::vector<Child*> children, const std::vector<int>& after_us) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<bool> dead(children.size(), false);
        std::size_t left = children.size();
        char buf[65536];
        while (left > 0) {
            const auto now_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - t0)
                                    .count();
            int wait_ms = 50;
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (dead[i]) continue;
                if (now_us >= after_us[i]) {
                    ::kill(children[i]->pid, SIGKILL);
                    dead[i] = true;
                    --left;
                } else {
                    wait_ms =
                        std::min<int>(wait_ms, static_cast<int>((after_us[i] - now_us) / 1000));
                }
            }
            std::vector<pollfd> fds;
            for (auto* c : children) fds.push_back({c->out, POLLIN, 0});
            if (left > 0) ::poll(fds.data(), fds.size(), wait_ms);
            for (std::size_t i = 0; i < children.size(); ++i) {
                ssize_t n;
                while ((n = ::read(children[i]->out, buf, sizeof buf)) > 0)
                    children[i]->text.append(buf, static_cast<std::size_t>(n));
                if (n == 0 && !dead[i]) {  // it ended by itself
                    dead[i] = true;
                    --left;
                }
            }
        }
        for (auto* c : children) {
            int status = 0;
            ::waitpid(c->pid, &status, 0);
            // Drain what was written before the kill.
            ::fcntl(c->out, F_SETFL, 0);
            for (ssize_t n; (n = ::read(c->out, buf, sizeof buf)) > 0;)
                c->text.append(buf, static_cast<std::size_t>(n));
            ::close(c->out);
        }
    }

    // The stored n of the last whole trace line: a value saved before the kill. -1: no line.
    static int last_saved(const Child& c) {
        const auto end = c.text.rfind('\n');
        if (end == std::string::npos) return -1;
        const auto begin = c.text.rfind('\n', end - 1);
        const json line =
            json::parse(c.text.substr(begin == std::string::npos ? 0 : begin + 1,
                                      end - (begin == std::string::npos ? 0 : begin + 1)));
        return line["watch"]["store:n"].get<int>();
    }
    static bool locked_out(const Child& c) {
        return c.text.find("in use by another instance") != std::string::npos;
    }

    // Reads the folder as the next start would; counts what is wrong with it.
    struct Tally {
        int kills = 0, losses = 0, unreadable = 0, torn = 0, rollbacks = 0;
    };
    int check(int saved, int previous, Tally& t) {
        engine::Store s(root / "data");
        if (!s.warnings().empty()) {
            ++t.unreadable;
            ADD_FAILURE() << "after a kill: " << s.warnings().front();
        }
        const int n = s.get_int("n");
        if (n < saved) {
            ++t.losses;
            ADD_FAILURE() << "saved " << saved << ", read back " << n;
        }
        if (n < previous) ++t.rollbacks;
        if (n > 0 &&
            (s.get_float("half") != static_cast<float>(n) / 2 ||
             s.get_int("slot" + std::to_string(n % kSlots)) != n || s.get_int("level") != 7)) {
            ++t.torn;
            ADD_FAILURE() << "keys of different saves at n = " << n;
        }
        EXPECT_FALSE(fs::exists(root / "data" / "store.json.damaged-1"));
        return n;
    }

    // The first run stores a key that no later run touches (it must outlive every kill) and
    // plays to its end; how long that took (start-up and two saves) scales the kill moments,
    // so they land before, during and between saves however loaded the machine is.
    std::uniform_int_distribution<int> first_run() {
        const auto t0 = std::chrono::steady_clock::now();
        Child c = start({"--store-int", "level=7"}, "2");
        kill_at({&c}, {60000000});
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - t0)
                              .count();
        EXPECT_EQ(last_saved(c), 2);
        return std::uniform_int_distribution<int>(0, 2 * static_cast<int>(took) + 20000);
    }

    fs::path root;
};

TEST_F(KillTest, EverySavedValueSurvivesAKill) {
    std::mt19937 rng(12345);
    auto delay_us = first_run();
    Tally t;
    int previous = 2, checked = 0;
    for (int round = 0; round < 300; ++round) {
        Child c = start();
        kill_at({&c}, {delay_us(rng)});
        ++t.kills;
        const int saved = last_saved(c);
        if (saved > 0) ++checked;
        previous = check(saved, previous, t);
    }
    std::cout << "[ kills ] one instance: " << t.kills << " kills, " << checked
              << " with a saved value to check, " << t.losses << " lost, " << t.unreadable
              << " unreadable, " << t.torn << " torn, final n = " << previous << "\n";
    EXPECT_GT(checked, t.kills / 4);  // the kills did land while saves were being made
    EXPECT_EQ(t.rollbacks, 0);
}

TEST_F(KillTest, SecondInstanceOnTheFolderNeverCorruptsTheFirst) {
    std::mt19937 rng(678);
    auto delay_us = first_run();
    Tally t;
    int previous = 2, checked = 0, locked = 0;
    for (int round = 0; round < 150; ++round) {
        Child a = start(), b = start();
        kill_at({&a, &b}, {delay_us(rng), delay_us(rng)});
        t.kills += 2;
        int saved = -1;
        for (const Child* c : {&a, &b}) {
            if (locked_out(*c))
                ++locked;
            else
                saved = std::max(saved, last_saved(*c));
        }
        if (saved > 0) ++checked;
        previous = check(saved, previous, t);
    }
    std::cout << "[ kills ] two instances: " << t.kills << " kills, " << locked
              << " runs locked out, " << checked << " rounds with a saved value to check, "
              << t.losses << " lost, " << t.unreadable << " unreadable, " << t.torn << " torn, "
              << t.rollbacks << " rolled back\n";
    EXPECT_GT(locked, 10);  // the two did overlap
    EXPECT_EQ(t.rollbacks, 0);
}

}  // namespace
