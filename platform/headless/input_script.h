#pragma once
// Scripted input for headless runs (and the desktop's --input): one event a line,
// "FRAME VERB ARGS", '#' starts a comment. Events of frame N are applied at the start of frame N,
// before World::frame runs it.
//
//   axis NAME VALUE            button NAME down|up        key Escape|Space down|up
//   pointer down X Y           pointer up                 press OBJECT        release
//   tilt X Y Z                 call OBJECT COMPONENT OPERATION
//   ad ready video|interstitial yes|no                    ad rewarded completed|closed
//   app pause                  app resume
//
// OBJECT may contain spaces (for call, the last two words are the component and the operation).
// A name that finds nothing when the event applies is a debug log line, never a crash.
// Pointer lines go to a PointerTarget when one is given (the screen UI first, as a finger would),
// else straight to the world's input.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class World;
}

namespace headless {

// "FILE:LINE: what is wrong"
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScriptEvent {
    enum class Verb {
        Axis,
        Button,
        Key,
        PointerDown,
        PointerUp,
        Press,
        Release,
        Tilt,
        Call,
        AdReady,
        AdRewarded,
        AppPause,
        AppResume
    };
    std::int64_t frame = 1;
    int line = 0;  // in the script file, for log lines
    Verb verb = Verb::Release;
    std::string name;       // axis, button, key, object, ad kind
    std::string component;  // call
    std::string operation;  // call
    float value = 0;        // axis
    bool on = false;        // down, yes, completed
    engine::vec3 v{0.0f};   // pointer (x, y), tilt
};

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void pointer_down(engine::World& world, engine::vec2 pos) = 0;
    virtual void pointer_up(engine::World& world) = 0;
};

class InputScript {
public:
    InputScript() = default;
    // Throws ScriptError naming the file and line of the first bad line.
    static InputScript parse_file(const std::filesystem::path& file);
    static InputScript parse(std::istream& in, const std::string& display_name);

    // Applies the events of `frame` in the order the script gives them.
    void apply(std::int64_t frame, engine::World& world, PointerTarget* pointer = nullptr) const;

    const std::vector<ScriptEvent>& events() const { return events_; }  // by frame, stable
    const std::string& name() const { return name_; }

private:
    void apply_one(const ScriptEvent& e, engine::World& world, PointerTarget* pointer) const;
    std::vector<ScriptEvent> events_;
    std::string name_;
};

}  // namespace headless
