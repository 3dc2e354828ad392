#pragma once
// A run's trace as both programs write it: one line a world frame with the watched values and the
// frame's log lines (lines logged between frames, such as the scene load's or a script's notices,
// belong to the next frame). To a stream, or to FILE.tmp that is put in place as FILE only when
// the run has ended well; a device or FIFO named as FILE is written straight into.
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/session/watch.h"

namespace engine {
class World;
}

namespace session {

class TraceFile {
public:
    // `file` empty: lines go to `out`.
    TraceFile(std::ostream& out, std::string file) : out_(&out), file_(std::move(file)) {}
    ~TraceFile();  // a trace not committed is removed
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // False when FILE is a folder or FILE.tmp cannot be made; error() says which and why.
    bool open();
    // Call right before World::frame, then after it.
    void before_frame(engine::World& world);
    void after_frame(std::int64_t n, engine::World& world, const std::vector<Watch>& watches);
    bool commit();
    // What failed (the file or standard output, and the system's reason), once open or commit
    // has returned false.
    const std::string& error() const { return error_; }

private:
    std::ostream* out_;
    void note_failure();
    std::string file_, tmp_, error_;
    std::string target_;  // what tmp_ becomes at commit; empty when tmp_ is FILE itself
    std::ofstream stream_;
    std::size_t seen_ = 0;  // log lines of the last frame already written
    std::vector<std::string> pending_;
};

}  // namespace session
