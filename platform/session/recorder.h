#pragma once
// Writes a session as an input script the runner replays: the start (seed, scene, stored keys),
// then every frame's events and its length. Each frame goes to the file in one write once it is
// whole, so a crash or a kill leaves every frame up to the last one, and the file can be cut
// after any frame and still be read.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/base/input.h"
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

// What a host last recorded of the controls, so each frame records only what changed.
struct RecordedControls {
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, bool, std::less<>> buttons;
    bool keys[int(engine::Key::Count)] = {};
    engine::vec3 tilt{0};
    engine::vec2 screen{0};
    engine::vec2 pointer{0};

    // The sticks, buttons, keys and tilt the controls wrote, as the world will see them: the
    // changes since the last call go to `out`.
    void record(Recorder& out, const std::map<std::string, float, std::less<>>& named_axes,
                const std::map<std::string, bool, std::less<>>& named_buttons,
                const engine::Input& in);
    // The primary pointer's press, move, lift or cancel at `pos`: a lift or drag away from where
    // the pointer was recorded first says where it is now; a move that moved nothing is dropped.
    void pointer_event(Recorder& out, ScriptEvent::Verb verb, engine::vec2 pos);
};

}  // namespace session
