#pragma once
// Scripted input for the headless runner and the window (--input), and the format of a recorded
// session: one event a line, "FRAME VERB ARGS", '#' starts a comment. Events of frame N are
// applied at the start of frame N, before World::frame runs it.
//
//   axis NAME VALUE            button NAME down|up        key Escape|Space down|up
//   pointer down X Y           pointer move X Y           pointer up          pointer cancel
//   press OBJECT               release                    tilt X Y Z
//   call OBJECT COMPONENT OPERATION
//   ad ready video|interstitial yes|no                    ad rewarded completed|closed
//   ad interstitial closed     app pause                  app resume
//   dt SECONDS                 this frame lasts SECONDS (a 32-bit float) instead of the fixed step
//   screen W H                 the screen is W x H pixels from this frame on
//
// Frame numbers go up to kMaxScriptFrame: a line past it is an error, not a replay of years.
//
// Frame 0 holds what a run starts from, as a recording writes it (each at most once but store-*):
//   0 seed N    0 scene NAME    0 store-int KEY N    0 store-float KEY X
//
// OBJECT and NAME of scene may contain spaces (for call, the last two words are the component and
// the operation). A name that finds nothing when the event applies is a debug log line, never a
// crash. Pointer, named-control and screen lines go to a ScriptTarget: the runner's lays out the
// screen UI so a press lands on its buttons first, as a finger would.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/math.h"

namespace engine {
class World;
}

namespace session {

// Ten million frames: 46 hours at 60 frames a second.
inline constexpr std::int64_t kMaxScriptFrame = 10'000'000;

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
        PointerMove,
        PointerUp,
        PointerCancel,
        Press,
        Release,
        Tilt,
        Call,
        AdReady,
        AdRewarded,
        AdInterstitialClosed,
        AppPause,
        AppResume,
        Dt,
        Screen
    };
    std::int64_t frame = 1;
    int line = 0;  // in the script file, for log lines
    Verb verb = Verb::Release;
    std::string name;       // axis, button, key, object, ad kind
    std::string component;  // call
    std::string operation;  // call
    float value = 0;        // axis, dt
    bool on = false;        // down, yes, completed
    engine::vec3 v{0.0f};   // pointer (x, y), tilt, screen (w, h)
};

// One line of the script format for `e`, without its newline; numbers print so they read back to
// the same 32-bit float.
std::string format_event(const ScriptEvent& e);

// What frame 0 of a script says the run starts from.
struct ScriptStart {
    std::optional<std::uint64_t> seed;
    std::optional<std::string> scene;
    std::vector<std::pair<std::string, std::variant<std::int32_t, float>>> store;  // in order
};
std::string format_start(const ScriptStart& s);  // its lines, each with a newline

// Where the lines that depend on the back end go. The defaults write the world's input directly.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void pointer_down(engine::World& world, engine::vec2 pos);
    virtual void pointer_move(engine::World& world, engine::vec2 pos);
    virtual void pointer_up(engine::World& world);
    virtual void pointer_cancel(engine::World& world);
    virtual void axis(engine::World& world, const std::string& name, float value);
    virtual void button(engine::World& world, const std::string& name, bool held);
    virtual void screen(engine::World& world, engine::vec2 size);
};

class InputScript {
public:
    InputScript() = default;
    // Throws ScriptError naming the file and line of the first bad line.
    static InputScript parse_file(const std::filesystem::path& file);
    static InputScript parse(std::istream& in, const std::string& display_name);

    // Applies the events of `frame` in the order the script gives them (dt lines aside).
    void apply(std::int64_t frame, engine::World& world, ScriptTarget& target) const;
    void apply(std::int64_t frame, engine::World& world) const;

    // The length the script gives `frame`, if it gives one.
    std::optional<float> frame_length(std::int64_t frame) const;
    std::span<const ScriptEvent> events_at(std::int64_t frame) const;
    // The last frame any event is on (0 for none).
    std::int64_t last_frame() const { return events_.empty() ? 0 : events_.back().frame; }

    const ScriptStart& start() const { return start_; }
    const std::vector<ScriptEvent>& events() const { return events_; }  // by frame, stable
    const std::string& name() const { return name_; }

private:
    void apply_one(const ScriptEvent& e, engine::World& world, ScriptTarget& target) const;
    std::vector<ScriptEvent> events_;
    ScriptStart start_;
    std::string name_;
};

}  // namespace session
