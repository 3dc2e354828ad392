// The frame driver every host runs: the order it calls a host in, what ends the loop, which
// frames count, and the one clamp on a clock's frame time.
#include "platform/session/frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using session::FrameHost;
using Poll = FrameHost::Poll;
using Step = FrameHost::Step;

// Answers from lists (the last answer repeats) and writes down each call.
struct ScriptedHost : FrameHost {
    // One answer each by default, so a host with no script runs, steps and presents without end
    // and only the driver's limit can stop it.
    std::vector<Poll> polls{Poll::Run};
    std::vector<Step> steps{Step::Go};
    std::vector<bool> presents{true};
    std::string log;
    std::size_t polled = 0, stepped = 0, presented = 0;

    // The index keeps counting past the end and is clamped only for the lookup: with {Run, Stop},
    // the third call reads min(2, 1) = 1, Stop again. The list must hold at least one answer,
    // because size() - 1 wraps round on an empty one.
    template <class T>
    static T next(const std::vector<T>& v, std::size_t& i) {
        return v[std::min(i++, v.size() - 1)];
    }
    Poll poll() override {
        log += "p ";
        return next(polls, polled);
    }
    // A different time for each frame number, so a value left over from the frame before shows up.
    // Quarters are exact in a float, which lets wait and step compare with ==.
    float frame_time(std::int64_t n) override {
        log += "t" + std::to_string(n) + " ";
        return 0.25f * float(n);
    }
    // A wrong dt writes "?" after the number, so it fails the comparison of the whole log instead
    // of needing a check of its own.
    void wait(std::int64_t n, float dt) override {
        log += "w" + std::to_string(n) + (dt == 0.25f * float(n) ? " " : "? ");
    }
    Step step(std::int64_t n, float dt) override {
        log += "s" + std::to_string(n) + (dt == 0.25f * float(n) ? " " : "? ");
        return next(steps, stepped);
    }
    void draw(std::int64_t n, bool last) override {
        log += "d" + std::to_string(n) + (last ? "! " : " ");
    }
    bool present() override {
        log += "P ";
        return next(presents, presented);
    }
};

TEST(FrameDriver, CallsTheHostInOrderAndEndsWhereTheHostOrTheLimitSays) {
    struct Case {
        const char* what;
        // Zero allows no frame at all; the cases with -1 run until the host itself ends them.
        std::int64_t limit;
        std::vector<Poll> polls;
        std::vector<Step> steps;
        std::vector<bool> presents;
        std::string log;
        // Frame numbers start at 1. A skipped poll leaves the number alone, so t2 follows the
        // skips, while an aborted frame or one that fails to present still counts.
        std::int64_t frames;
    };
    const std::vector<Case> cases = {
        {"the limit: its last frame is drawn as the last",
         2,
         {Poll::Run},
         {Step::Go},
         {true},
         "p t1 w1 s1 d1 P p t2 w2 s2 d2! P ",
         2},
        {"no frames asked for", 0, {Poll::Run}, {Step::Go}, {true}, "", 0},
        {"a frame in the background neither runs nor counts",
         2,
         {Poll::Run, Poll::Skip, Poll::Skip, Poll::Run},
         {Step::Go},
         {true},
         "p t1 w1 s1 d1 P p p p t2 w2 s2 d2! P ",
         2},
        {"the host closes",
         -1,
         {Poll::Run, Poll::Stop},
         {Step::Go},
         {true},
         "p t1 w1 s1 d1 P p ",
         1},
        {"the game ends itself: that frame is still drawn and shown",
         -1,
         {Poll::Run},
         {Step::Go, Step::Last},
         {true},
         "p t1 w1 s1 d1 P p t2 w2 s2 d2! P ",
         2},
        {"a failed frame is not drawn", -1, {Poll::Run}, {Step::Abort}, {true}, "p t1 w1 s1 ", 1},
        {"presenting fails", -1, {Poll::Run}, {Step::Go}, {false}, "p t1 w1 s1 d1 P ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHost host;
        host.polls = c.polls;
        host.steps = c.steps;
        host.presents = c.presents;
        session::FrameDriver driver(host, c.limit);
        // The cap keeps a driver that never ends from hanging the test; its log would then be far
        // too long and fail below.
        int passes = 0;
        while (driver.frame() && passes < 100) ++passes;
        EXPECT_EQ(host.log, c.log);
        EXPECT_EQ(driver.frames(), c.frames);
        EXPECT_TRUE(driver.done());
        // Over is over: no further calls.
        const std::string before = host.log;
        EXPECT_FALSE(driver.frame());
        EXPECT_EQ(host.log, before);
    }
}

TEST(FrameClock, ClampsWhatTheClockSaysAndForgetsAPause) {
    struct Case {
        double seconds;
        float dt;
    };
    // The comparison is exact, so times up to 0.1 s must pass through unchanged, negative ones
    // become 0, and 0.3 s is already past the longest frame allowed.
    for (const Case& c : std::vector<Case>{{-0.5, 0.0f},
                                           {0.0, 0.0f},
                                           {1.0 / 60, float(1.0 / 60)},
                                           {0.1, 0.1f},
                                           {0.3, session::kLongestFrame},
                                           {3600.0, session::kLongestFrame}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(session::clamp_frame_time(c.seconds), c.dt);
    }

    // The expected values repeat the same subtraction in doubles, since 100.02 - 100.0 is not
    // exactly 0.02. The second tick counts from the first one, not from the restart.
    session::FrameClock clock;
    clock.restart(100.0);
    EXPECT_EQ(clock.tick(100.02), session::clamp_frame_time(100.02 - 100.0));
    EXPECT_EQ(clock.tick(100.05), session::clamp_frame_time(100.05 - 100.02));
    // Back from the background: the time away does not count.
    clock.restart(160.0);
    // Had the restart been ignored, this tick would span 160.01 - 100.05 = 59.96 s and come back
    // as the longest frame.
    EXPECT_EQ(clock.tick(160.01), session::clamp_frame_time(160.01 - 160.0));
}

}  // namespace
