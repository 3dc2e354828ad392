#include "platform/session/trace_file.h"

#include <algorithm>
#include <filesystem>

#include "engine/scene/world.h"
#include "platform/session/trace.h"

namespace session {

namespace fs = std::filesystem;

bool TraceFile::open() {
    if (file_.empty()) return true;
    tmp_ = file_ + ".tmp";
    stream_.open(tmp_, std::ios::binary | std::ios::trunc);
    if (!stream_) return false;
    out_ = &stream_;
    return true;
}

void TraceFile::before_frame(engine::World& world) {
    const auto& lines = world.log().frame_lines();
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
}

bool TraceFile::commit() {
    out_->flush();
    if (!*out_) return false;
    if (file_.empty()) return true;
    stream_.close();
    std::error_code ec;
    fs::rename(tmp_, file_, ec);
    return !ec && !stream_.fail();
}

TraceFile::~TraceFile() {
    if (stream_.is_open()) {
        stream_.close();
        std::error_code ec;
        fs::remove(tmp_, ec);
    }
}

}  // namespace session
