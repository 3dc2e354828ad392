/*
 * Gathers the current frame's events in memory and appends them to a file as script lines when the
 * frame ends. Without an open descriptor, add and end_frame do nothing. After the first failed
 * frame write, end_frame returns early for the rest of the session.
 */
#include "platform/session/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace session {

Recorder::~Recorder() {
    if (fd_ >= 0) ::close(fd_);
}

bool Recorder::open(const std::filesystem::path& file, const ScriptStart& start,
                    std::string& error) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!write("# zedfront recording: replay with zedfront-sim --input FILE, or zedfront --input "
               "FILE\n" +
               format_start(start))) {
        error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void Recorder::add(ScriptEvent e) {
    if (is_open()) frame_.push_back(std::move(e));
}

void Recorder::end_frame(std::int64_t n, float seconds) {
    if (!is_open() || !ok_) return;
    std::string text;
    for (ScriptEvent& e : frame_) {
        e.frame = n;
        text += format_event(e) + "\n";
    }
    frame_.clear();
    // Each written frame gets a dt line, even one without events, so a replay can run it for the
    // same length.
    ScriptEvent dt;
    dt.frame = n;
    dt.verb = ScriptEvent::Verb::Dt;
    dt.value = seconds;
    text += format_event(dt) + "\n";
    ok_ = write(text);
}

bool Recorder::write(const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // One call may take only part of the text, so `p` and `left` advance by what was written;
        // a call interrupted by a signal is repeated.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace session
