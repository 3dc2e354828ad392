/*
 * Splits each frame's time into phases with one clock reading per change, so no time is lost
 * between them. begin_frame opens the first phase, mark closes the current one and opens the next,
 * and end_frame closes the last and stores the frame in a fixed ring that history and last read.
 * While a capture runs, spans and tallies are also kept for write_trace.
 */
#include "engine/base/profile.h"

#include <cstdio>
#include <fstream>

namespace engine {

namespace {
constexpr const char* kPhaseNames[kPhaseCount] = {"input",        "updates", "physics step",
                                                  "sync",         "events",  "animation",
                                                  "late updates", "render",  "present"};
constexpr const char* kTallyNames[kTallyCount] = {"objects", "bodies",     "volumes",
                                                  "pairs",   "draw calls", "triangles"};
}  // namespace

const char* phase_name(Phase p) {
    return p < Phase::Count ? kPhaseNames[std::size_t(p)] : "frame";
}

const char* tally_name(Tally t) {
    return t < Tally::Count ? kTallyNames[std::size_t(t)] : "?";
}

void FrameProfiler::begin_frame(std::int64_t number, Phase first) {
    // A frame left open is finished and stored first, so the reset below does not lose its times.
    if (in_frame_) end_frame();
    in_frame_ = true;
    current_ = Frame{};
    current_.number = number;
    phase_ = first;
    frame_start_ = phase_start_ = now_us();
}

void FrameProfiler::mark(Phase p) {
    // Marking the current phase again changes nothing, so its time keeps running; a phase returned
    // to later adds to its earlier total.
    if (!in_frame_ || p == phase_) return;
    const double t = now_us();
    current_.phase_us[std::size_t(phase_)] += t - phase_start_;
    if (capture_left_ != 0)
        spans_.push_back({std::uint8_t(phase_), phase_start_, t - phase_start_});
    phase_ = p;
    phase_start_ = t;
}

void FrameProfiler::end_frame() {
    if (!in_frame_) return;
    const double t = now_us();
    current_.phase_us[std::size_t(phase_)] += t - phase_start_;
    current_.total_us = t - frame_start_;
    if (capture_left_ != 0) {
        spans_.push_back({std::uint8_t(phase_), phase_start_, t - phase_start_});
        spans_.push_back({std::uint8_t(kPhaseCount), frame_start_, current_.total_us});
        tallies_.push_back({frame_start_, current_.tally});
        ++captured_frames_;
        // A count of -1 stays as it is, so that capture runs until stop_capture; a positive count
        // falls to 0 and ends it.
        if (capture_left_ > 0) --capture_left_;
    }
    in_frame_ = false;
    ring_[ring_next_] = current_;
    ring_next_ = (ring_next_ + 1) % kHistory;
    if (ring_count_ < kHistory) ++ring_count_;
}

std::vector<FrameProfiler::Frame> FrameProfiler::history() const {
    std::vector<Frame> out;
    out.reserve(ring_count_);
    // In a full ring the oldest frame is the next to be overwritten: with ring_next_ 5 and 300
    // stored, (5 + 300 - 300) % 300 = 5; with only 5 stored it is 0. Adding kHistory before
    // subtracting keeps the unsigned value from wrapping.
    const std::size_t first = (ring_next_ + kHistory - ring_count_) % kHistory;
    for (std::size_t i = 0; i < ring_count_; ++i) out.push_back(ring_[(first + i) % kHistory]);
    return out;
}

const FrameProfiler::Frame* FrameProfiler::last() const {
    return ring_count_ ? &ring_[(ring_next_ + kHistory - 1) % kHistory] : nullptr;
}

void FrameProfiler::start_capture(std::int64_t frames) {
    clear_capture();
    capture_left_ = frames < 0 ? -1 : frames;
}

void FrameProfiler::clear_capture() {
    spans_.clear();
    tallies_.clear();
    captured_frames_ = 0;
}

void FrameProfiler::write_trace(std::ostream& out) const {
    // Names are fixed ASCII; only the numbers vary, so the JSON is written as text.
    char buf[160];
    out << "{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n";
    // This event has no leading comma, so the later ones can each start with one, and an empty
    // capture still gives valid JSON.
    out << R"({"name":"process_name","ph":"M","pid":1,"tid":1,"args":{"name":"zedfront"}})";
    for (const Span& s : spans_) {
        const bool frame = s.phase == kPhaseCount;
        std::snprintf(buf, sizeof buf,
                      ",\n{\"name\":\"%s\",\"cat\":\"%s\",\"ph\":\"X\",\"ts\":%.3f,\"dur\":%.3f,"
                      "\"pid\":1,\"tid\":1}",
                      frame ? "frame" : kPhaseNames[s.phase], frame ? "frame" : "phase", s.start_us,
                      s.dur_us);
        out << buf;
    }
    for (const Tallies& t : tallies_) {
        std::snprintf(buf, sizeof buf,
                      ",\n{\"name\":\"counts\",\"ph\":\"C\",\"ts\":%.3f,\"pid\":1,"
                      "\"tid\":1,\"args\":{",
                      t.ts);
        out << buf;
        for (std::size_t i = 0; i < kTallyCount; ++i)
            out << (i ? "," : "") << '"' << kTallyNames[i] << "\":" << t.tally[i];
        out << "}}";
    }
    out << "\n]}\n";
}

bool FrameProfiler::write_trace_file(const std::string& path, std::string& error) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) write_trace(f);
    // Flushing before the test brings out write errors still held back by the buffer; a failed
    // open is caught there too.
    f.flush();
    if (!f) {
        error = "cannot write the profile " + path;
        return false;
    }
    return true;
}

}  // namespace engine
