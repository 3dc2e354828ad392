/*
 * Sets a profiler as the engine's current one for a run and writes its capture out at the end. The
 * constructor installs it, finish takes it down before writing, and the destructor does so if
 * finish was not called, so the engine is not left pointing at a freed object. Both leave the
 * setting alone if another profiler has replaced this one.
 */
#include "platform/session/profile_run.h"

#include <cstdio>
#include <filesystem>

#include "platform/session/output_file.h"

namespace session {

ProfileRun::ProfileRun(std::string path, std::int64_t frames) : path_(std::move(path)) {
    if (path_.empty()) return;
    profiler_ = std::make_unique<engine::FrameProfiler>();
    profiler_->start_capture(frames);
    engine::set_profiler(profiler_.get());
}

ProfileRun::~ProfileRun() {
    if (profiler_ && engine::profiler() == profiler_.get()) engine::set_profiler(nullptr);
}

bool ProfileRun::finish(std::string& error) {
    if (!profiler_ || written_) return true;
    // Set ahead of the attempt, so a later call does nothing and returns true.
    written_ = true;
    if (engine::profiler() == profiler_.get()) engine::set_profiler(nullptr);
    if (std::filesystem::is_directory(path_)) {
        error = "--profile " + path_ + " is a folder";
        return false;
    }
    // Written beside itself and renamed, so a reader never sees half a trace.
    const OutputFile out = output_file(path_);
    if (!profiler_->write_trace_file(out.write_to, error)) return false;
    if (!out.target.empty() && std::rename(out.write_to.c_str(), out.target.c_str()) != 0) {
        std::remove(out.write_to.c_str());
        error = "cannot write the profile " + path_;
        return false;
    }
    return true;
}

}  // namespace session
