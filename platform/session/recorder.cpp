/*
 * Writes live input as script lines that InputScript can read back. RecordedControls compares the
 * present controls with the values it last recorded and passes the differences to Recorder::add,
 * which holds them until end_frame gives them their frame number and writes them out. open comes
 * first, since add and end_frame do nothing until a file is open.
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
    // After a failed write no later frame is written, so the file does not go on past a gap.
    if (!is_open() || !ok_) return;
    std::string text;
    for (ScriptEvent& e : frame_) {
        e.frame = n;
        text += format_event(e) + "\n";
    }
    frame_.clear();
    ScriptEvent dt;
    dt.frame = n;
    dt.verb = ScriptEvent::Verb::Dt;
    dt.value = seconds;
    // Each frame gets a dt line even when nothing else happened, so a replay can run it for the
    // same length.
    text += format_event(dt) + "\n";
    ok_ = write(text);
}

bool Recorder::write(const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text or be interrupted by a signal, so the loop goes on
        // from where it stopped. A result of 0 counts as failure, or the loop might not end.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void RecordedControls::record(Recorder& out,
                              const std::map<std::string, float, std::less<>>& named_axes,
                              const std::map<std::string, bool, std::less<>>& named_buttons,
                              const engine::Input& in) {
    // A stick the controls no longer name reads 0, a button let go.
    auto now_axes = named_axes;
    // Vanished names are added at 0 and so show up as a change: with "Move" last at 0.5 and now
    // gone, an axis event of 0 is recorded. A name first seen at 0 records nothing.
    for (auto& [name, v] : axes) now_axes.try_emplace(name, 0.0f);
    for (auto& [name, v] : now_axes) {
        auto it = axes.find(name);
        if ((it == axes.end() ? 0.0f : it->second) == v) continue;
        ScriptEvent e;
        e.verb = ScriptEvent::Verb::Axis;
        e.name = name;
        e.value = v;
        out.add(e);
        axes[name] = v;
    }
    auto now_buttons = named_buttons;
    for (auto& [name, held] : buttons) now_buttons.try_emplace(name, false);
    for (auto& [name, held] : now_buttons) {
        auto it = buttons.find(name);
        if ((it != buttons.end() && it->second) == held) continue;
        ScriptEvent e;
        e.verb = ScriptEvent::Verb::Button;
        e.name = name;
        e.on = held;
        out.add(e);
        buttons[name] = held;
    }
    for (int k = 0; k < int(engine::Key::Count); ++k) {
        const auto key = engine::Key(k);
        const bool before = keys[k], now = in.key(key);
        // Went down and up (or up and down) since the last frame: both edges.
        std::vector<bool> edges;
        // A key held both before and now, but with both edges seen, was let go and pressed again:
        // {false, true} records up, then down. Comparing the two states alone would miss it.
        if (before == now && in.key_down(key) && in.key_up(key)) edges = {!before, before};
        if (before != now) edges = {now};
        for (bool down : edges) {
            ScriptEvent e;
            e.verb = ScriptEvent::Verb::Key;
            e.name = key == engine::Key::Escape ? "Escape" : "Space";
            e.on = down;
            out.add(e);
        }
        keys[k] = now;
    }
    if (in.acceleration() != tilt) {
        ScriptEvent e;
        e.verb = ScriptEvent::Verb::Tilt;
        e.v = in.acceleration();
        out.add(e);
        tilt = in.acceleration();
    }
}

void RecordedControls::pointer_event(Recorder& out, ScriptEvent::Verb verb, engine::vec2 pos) {
    using Verb = ScriptEvent::Verb;
    auto at = [&](Verb v) {
        ScriptEvent e;
        e.verb = v;
        e.v = {pos, 0};
        out.add(e);
    };
    if (verb == Verb::PointerDown) {
        pointer = pos;
    } else if (verb != Verb::PointerCancel && pos != pointer) {
        // An up line has no position, so a move comes first if the pointer has shifted: down at 10
        // 20 and up at 15 20 give down, move to 15 20, up.
        at(Verb::PointerMove);
        pointer = pos;
        if (verb == Verb::PointerMove) return;
    } else if (verb == Verb::PointerMove) {
        return;  // not moved
    }
    at(verb);
}

}  // namespace session
