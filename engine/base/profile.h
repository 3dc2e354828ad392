#pragma once
// Where a frame's time goes: the frame loop marks each phase as it starts, and the profiler books
// the time since the last mark to the phase before. Off (no profiler set), a mark is one test of
// a null pointer; nothing is timed, counted or kept.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

enum class Phase : std::uint8_t {
    Input,        // devices, script, pointer picking, starts
    Updates,      // every component's update
    PhysicsStep,  // the physics server's step and the write-back of bodies
    Sync,         // moved objects into the physics server
    Events,       // contacts and triggers delivered
    Animation,    // animators and audio sources advanced
    LateUpdates,  // removals, a scene change, the store, the host's sound
    Render,
    Present,
    Count
};
inline constexpr std::size_t kPhaseCount = std::size_t(Phase::Count);
const char* phase_name(Phase p);

enum class Tally : std::uint8_t { Objects, Bodies, Volumes, Pairs, DrawCalls, Triangles, Count };
inline constexpr std::size_t kTallyCount = std::size_t(Tally::Count);
const char* tally_name(Tally t);

class FrameProfiler {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kHistory = 300;  // frames the rolling graph shows

    struct Frame {
        std::int64_t number = 0;
        double total_us = 0;
        std::array<double, kPhaseCount> phase_us{};
        std::array<std::int64_t, kTallyCount> tally{};
    };

    FrameProfiler() : origin_(Clock::now()) {}

    // A frame starts in `first`; every mark closes the phase before it.
    void begin_frame(std::int64_t number, Phase first = Phase::Input);
    void mark(Phase p);
    void end_frame();
    bool in_frame() const { return in_frame_; }
    void set_tally(Tally t, std::int64_t value) { current_.tally[std::size_t(t)] = value; }

    // The last frames, oldest first (at most kHistory).
    std::vector<Frame> history() const;
    const Frame* last() const;

    // Keeps every phase of the next `frames` frames (-1: until stopped) for a trace file.
    void start_capture(std::int64_t frames = -1);
    void stop_capture() { capture_left_ = 0; }
    bool capturing() const { return capture_left_ != 0; }
    std::size_t captured_frames() const { return captured_frames_; }
    // The capture in the Chrome trace format (chrome://tracing, Perfetto): one "X" event a frame
    // and one a phase, a counter event of the tallies a frame; times in microseconds.
    void write_trace(std::ostream& out) const;
    bool write_trace_file(const std::string& path, std::string& error) const;
    void clear_capture();

private:
    struct Span {
        std::uint8_t phase;  // kPhaseCount: the whole frame
        double start_us, dur_us;
    };
    double now_us() const {
        return std::chrono::duration<double, std::micro>(Clock::now() - origin_).count();
    }

    Clock::time_point origin_;
    bool in_frame_ = false;
    Phase phase_ = Phase::Input;
    double frame_start_ = 0, phase_start_ = 0;
    Frame current_;
    std::array<Frame, kHistory> ring_{};
    std::size_t ring_count_ = 0, ring_next_ = 0;
    std::int64_t capture_left_ = 0;
    std::size_t captured_frames_ = 0;
    std::vector<Span> spans_;
    struct Tallies {
        double ts;
        std::array<std::int64_t, kTallyCount> tally;
    };
    std::vector<Tallies> tallies_;
};

namespace detail {
inline FrameProfiler* g_profiler = nullptr;
}
// The host's profiler, or null (the default: profiling off).
inline FrameProfiler* profiler() {
    return detail::g_profiler;
}
inline void set_profiler(FrameProfiler* p) {
    detail::g_profiler = p;
}
// The one branch a phase costs when profiling is off.
inline void profile_mark(Phase p) {
    if (FrameProfiler* f = detail::g_profiler) [[unlikely]]
        f->mark(p);
}

}  // namespace engine
