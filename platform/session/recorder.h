#pragma once
// Writes a session as an input script the runner replays: the start (seed, scene, stored keys),
// then every frame's events and its length. Each frame goes to the file in one write once it is
// whole, so a crash or a kill leaves every frame up to the last one, and the file can be cut
// after any frame and still be read.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/session/input_script.h"

namespace session {

class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // False with `error` set when the file cannot be made.
    bool open(const std::filesystem::path& file, const ScriptStart& start, std::string& error);
    bool is_open() const { return fd_ >= 0; }
    // An event of the frame being recorded (its frame number is set on write).
    void add(ScriptEvent e);
    // Ends frame `n`, which lasted `seconds`, and writes it.
    void end_frame(std::int64_t n, float seconds);
    // False once a write has failed (the disk filled up, say); recording then stops.
    bool ok() const { return ok_; }

private:
    bool write(const std::string& text);
    int fd_ = -1;
    bool ok_ = true;
    std::vector<ScriptEvent> frame_;
};

}  // namespace session
