#pragma once
// One frame loop for every host (the window, the browser, the runner, the bot): the host fills in
// what a frame does, the driver calls it in the same order each time and counts the frames.
//
//   poll -> frame_time -> wait -> step -> draw -> present
//
// Frame time comes from the host: a fixed or scripted length (the runner, the bot, a replay),
// handed to the world as it is, or a clock's reading, which goes through FrameClock's one clamp.
#include <cstdint>

namespace session {

// The longest frame a clock hands the world. The world caps a frame at 1/3 s, but a phone that
// stalls for a few tenths of a second would then move every zombie and bullet a third of a second
// at once; past a tenth the game runs slower instead.
inline constexpr float kLongestFrame = 0.1f;

// Seconds since the last frame from a monotonic clock, clamped to [0, kLongestFrame].
float clamp_frame_time(double seconds);

// Frame time by a host's clock (seconds, any origin).
class FrameClock {
public:
    // Counts from `now`: the first frame, or back from a pause whose time does not count.
    void restart(double now) { last_ = now; }
    // The clamped time since the last tick or restart.
    float tick(double now);

private:
    double last_ = 0;
};

class FrameHost {
public:
    enum class Poll {
        Run,   // run a frame
        Skip,  // not now (in the background): no frame runs or counts
        Stop   // the host is closing
    };
    enum class Step {
        Go,    // draw and present, then on to the next frame
        Last,  // draw and present this frame, then stop
        Abort  // stop at once (the frame failed)
    };

    virtual ~FrameHost() = default;
    // Events in (window, page); may wait while the host is in the background.
    virtual Poll poll() { return Poll::Run; }
    // The length of frame `n` (from 1).
    virtual float frame_time(std::int64_t n) = 0;
    // Holds frame `n` back until it is due (a replay shown at its own pace).
    virtual void wait(std::int64_t, float) {}
    // Input into the world, the world's frame, the sound.
    virtual Step step(std::int64_t n, float dt) = 0;
    // `last`: no frame follows (the driver's frame limit or the step said so).
    virtual void draw(std::int64_t, bool) {}
    // Shows the drawn frame; false stops after it.
    virtual bool present() { return true; }
};

class FrameDriver {
public:
    // `limit`: frames to run at most (-1: until the host stops).
    explicit FrameDriver(FrameHost& host, std::int64_t limit = -1) : host_(host), limit_(limit) {}
    // One pass of the loop; false once it is over (the call ran nothing).
    bool frame();
    // Frames until the host stops or the limit is reached.
    void run() {
        while (frame()) {
        }
    }
    std::int64_t frames() const { return frames_; }  // frames run (stepped)
    bool done() const { return done_; }

private:
    FrameHost& host_;
    std::int64_t limit_;
    std::int64_t frames_ = 0;
    bool done_ = false;
};

}  // namespace session
