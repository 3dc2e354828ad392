/*
 * Turns each world frame into one line of text and puts the finished trace in its place. open
 * picks the destination, before_frame and after_frame go around World::frame and share pending_
 * and seen_ so that log lines from between frames are neither lost nor written twice, and commit
 * flushes and renames. A failed write only leaves its reason in error_; the run goes on and commit
 * reports it.
 */
#include "platform/session/trace_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/scene/world.h"
#include "platform/session/output_file.h"
#include "platform/session/trace.h"

namespace session {

namespace fs = std::filesystem;

bool TraceFile::open() {
    if (file_.empty()) return true;
    // Found now rather than at the rename after the whole run.
    std::error_code ec;
    // With `ec` passed, a FILE that does not exist yet gives false here instead of an exception.
    if (fs::is_directory(file_, ec)) {
        error_ = file_ + " is a folder";
        return false;
    }
    const OutputFile where = output_file(file_);
    tmp_ = where.write_to;
    target_ = where.target;
    // Cleared so the message below cannot give the reason of some earlier call.
    errno = 0;
    stream_.open(tmp_, std::ios::binary | std::ios::trunc);
    if (!stream_) {
        error_ = tmp_ + ": " + (errno ? std::strerror(errno) : "cannot be created");
        return false;
    }
    out_ = &stream_;
    return true;
}

// Keeps the first failure with the reason the system gave for it (a full disk, a closed pipe).
void TraceFile::note_failure() {
    if (*out_ || !error_.empty()) return;
    const int e = errno;
    error_ = (file_.empty() ? std::string("standard output") : tmp_) + ": " +
             (e ? std::strerror(e) : "write failed");
}

void TraceFile::before_frame(engine::World& world) {
    const auto& lines = world.log().frame_lines();
    // Lines past seen_ came after the last after_frame. With seen_ 3 and 5 lines, the last 2 are
    // kept; if the list now holds only 2, min makes the range empty instead of running past the
    // end.
    pending_.assign(lines.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, lines.size())),
                    lines.end());
}

void TraceFile::after_frame(std::int64_t n, engine::World& world,
                            const std::vector<Watch>& watches) {
    TraceFrame f;
    f.frame = n;
    f.time = world.time().time;
    f.scene = world.scene_name();
    f.watch.reserve(watches.size());
    for (auto& w : watches) f.watch.emplace_back(w.text(), w.read(world));
    f.log = std::move(pending_);
    pending_.clear();
    const auto& lines = world.log().frame_lines();
    f.log.insert(f.log.end(), lines.begin(), lines.end());
    seen_ = lines.size();
    const std::string line = trace_line(f);
    out_->write(line.data(), static_cast<std::streamsize>(line.size()));
    note_failure();
}

bool TraceFile::commit() {
    // Lines still buffered may fail only here, so the check must follow the flush.
    out_->flush();
    note_failure();
    if (!error_.empty()) return false;  // the destructor removes FILE.tmp
    if (file_.empty()) return true;
    stream_.close();
    std::error_code ec;
    if (stream_.fail()) {
        error_ = tmp_ + ": " + std::strerror(errno ? errno : EIO);
    } else if (!target_.empty()) {
        fs::rename(tmp_, target_, ec);
        if (ec) error_ = "cannot rename " + tmp_ + " to " + target_ + ": " + ec.message();
    }
    if (error_.empty()) return true;
    if (!target_.empty()) fs::remove(tmp_, ec);  // closed already: the destructor would leave it
    return false;
}

TraceFile::~TraceFile() {
    if (stream_.is_open()) {
        stream_.close();
        std::error_code ec;
        if (!target_.empty()) fs::remove(tmp_, ec);  // never the device or FIFO written into
    }
}

}  // namespace session
