/*
 * Turns clock readings into bounded frame times and runs a host's frame one stage at a time, with
 * the frame count and the done flag deciding whether another follows.
 */
#include "platform/session/frames.h"

#include <algorithm>

#include "engine/base/profile.h"

namespace session {

float clamp_frame_time(double seconds) {
    return std::clamp(float(seconds), 0.0f, kLongestFrame);
}

float FrameClock::tick(double now) {
    const double since = now - last_;
    // Moves on by the full time even when the result is clamped: a stall of 2 s yields 0.1 and the
    // rest is dropped.
    last_ = now;
    return clamp_frame_time(since);
}

bool FrameDriver::frame() {
    if (done_ || (limit_ >= 0 && frames_ >= limit_)) {
        done_ = true;
        return false;
    }
    switch (host_.poll()) {
        case FrameHost::Poll::Stop:
            done_ = true;
            return false;
        // Reports true without counting, so the caller keeps polling.
        case FrameHost::Poll::Skip:
            return true;
        case FrameHost::Poll::Run:
            break;
    }
    const std::int64_t n = frames_ + 1;
    // Profiling is off unless a host set a profiler: then each frame is timed from here.
    engine::FrameProfiler* profile = engine::profiler();
    if (profile) [[unlikely]]
        profile->begin_frame(n);
    const float dt = host_.frame_time(n);
    host_.wait(n, dt);
    const FrameHost::Step step = host_.step(n, dt);
    // Counted before the abort check, so a failed frame counts too.
    frames_ = n;
    if (step == FrameHost::Step::Abort) {
        if (profile) [[unlikely]]
            profile->end_frame();
        done_ = true;
        return false;
    }
    const bool last = step == FrameHost::Step::Last || (limit_ >= 0 && n >= limit_);
    if (profile) [[unlikely]]
        profile->mark(engine::Phase::Render);
    host_.draw(n, last);
    if (profile) [[unlikely]]
        profile->mark(engine::Phase::Present);
    // present() is called first, so the last frame is still shown.
    if (!host_.present() || last) done_ = true;
    if (profile) [[unlikely]]
        profile->end_frame();
    return !done_;
}

}  // namespace session
