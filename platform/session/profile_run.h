#pragma once
// A run's --profile FILE: the profiler set for the run's frames, every frame captured, the Chrome
// trace written when the run ends. Without a file nothing is set and frames run untimed.
#include <memory>
#include <string>

#include "engine/base/profile.h"

namespace session {

class ProfileRun {
public:
    // `frames`: how many frames to capture (-1: all of them).
    explicit ProfileRun(std::string path, std::int64_t frames = -1);
    ~ProfileRun();
    ProfileRun(const ProfileRun&) = delete;
    ProfileRun& operator=(const ProfileRun&) = delete;

    bool on() const { return profiler_ != nullptr; }
    engine::FrameProfiler* profiler() { return profiler_.get(); }
    // Writes the file (once); false with `error` when it cannot be.
    bool finish(std::string& error);

private:
    std::string path_;
    std::unique_ptr<engine::FrameProfiler> profiler_;
    bool written_ = false;
};

}  // namespace session
