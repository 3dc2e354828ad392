/*
 * Turns command-line arguments into a headless run of the game or a check of its content, and the
 * outcome into an exit status. The arguments become a SimOptions, from which run_sim picks help,
 * validation or a run. A run reads the script first, merges its recorded start with the options,
 * starts the world, resolves the watches and opens the trace, in that order. The frame driver then
 * calls back into RunnerFrames, which feeds the input, advances the world and traces the result.
 * The store is saved and the trace committed only after the frames have finished without an
 * exception.
 */
#include "platform/headless/sim.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/base/text.h"
#include "engine/content/content.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"
#include "platform/headless/null_audio.h"
#include "platform/session/frames.h"
#include "platform/session/input_script.h"
#include "platform/session/names.h"
#include "platform/session/profile_run.h"
#include "platform/session/startup.h"
#include "platform/session/trace_file.h"
#include "platform/session/watch.h"
#include "platform/ui/touch.h"

namespace headless {

using engine::one_line;
using engine::quote;

using session::InputScript;
using session::ScriptError;
using session::Watch;
using session::WatchError;

namespace {

constexpr const char* kProgram = "zedfront-sim";

// Accepts the text only if from_chars consumes all of it: "12x" stops at the x and gives nothing,
// as do an empty text, a leading '+' and a number beyond 64 bits.
std::optional<std::int64_t> integer(const std::string& v) {
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return n;
}

// Refusing negatives keeps -1 free in SimOptions to mean that --frames or --profile-frames was not
// given.
std::int64_t whole(const std::string& opt, const std::string& v) {
    auto n = integer(v);
    if (!n || *n < 0) throw UsageError(opt + " needs a whole number of 0 or more, not " + quote(v));
    return *n;
}

float real(const std::string& opt, const std::string& v) {
    char* end = nullptr;
    const float f = std::strtof(v.c_str(), &end);
    // The end check refuses trailing text such as "0.5s"; isfinite refuses "nan", "inf" and a
    // value like 1e99 that overflows a float.
    if (v.empty() || *end != '\0' || !std::isfinite(f))
        throw UsageError(opt + " needs a number, not " + quote(v));
    return f;
}

// Splits at the first '=', so "a=b=c" gives the key "a" and the value "b=c". An empty value passes
// here and is refused by the number parsers its callers use.
std::pair<std::string, std::string> key_value(const std::string& opt, const std::string& v) {
    const auto eq = v.find('=');
    if (eq == std::string::npos || eq == 0)
        throw UsageError(opt + " needs KEY=VALUE, not " + quote(v));
    // The store's file is JSON: a key of other bytes would be saved under another name.
    if (!session::valid_utf8(std::string_view(v).substr(0, eq)))
        throw UsageError(opt + " needs a KEY of UTF-8 text");
    return {v.substr(0, eq), v.substr(eq + 1)};
}

// The script's pointer lines land on the screen UI first, laid out as the window lays it out;
// its sticks and buttons reach the input as the window's keys do, under the on-screen controls.
class RunnerTarget : public session::ScriptTarget {
public:
    void pointer_down(engine::World& world, engine::vec2 pos) override { touch.down(world, pos); }
    void pointer_move(engine::World& world, engine::vec2 pos) override { touch.move(world, pos); }
    void pointer_up(engine::World& world) override { touch.up(world); }
    void pointer_cancel(engine::World& world) override { touch.cancel(world); }
    void axis(engine::World&, const std::string& name, float value) override {
        touch.set_axis(name, value);
    }
    void button(engine::World&, const std::string& name, bool held) override {
        touch.set_button(name, held);
    }
    // One Touch serves the whole run, so a finger or button held in one frame can be released by
    // an event of a later one.
    ui::Touch touch;
};

// The runner's frames: the script's lengths or the fixed one, nothing drawn.
struct RunnerFrames : session::FrameHost {
    // Keeps references, not copies: the script, world, trace and watches must outlive the host, as
    // run's locals do by being declared before it.
    RunnerFrames(const InputScript& s, engine::World& w, session::TraceFile& t,
                 const std::vector<Watch>& ws, float fixed)
        : script(s), world(w), trace(t), watches(ws), dt(fixed) {}
    // A length recorded in the script wins over --dt; the fixed length fills in for frames without
    // one.
    float frame_time(std::int64_t n) override { return script.frame_length(n).value_or(dt); }
    // The order matters: the script's events go into the touch layer, feed passes them to the
    // world, and only then does the world run, so events of frame n act in frame n. The two trace
    // calls bracket the world's frame.
    Step step(std::int64_t n, float frame_dt) override {
        // Set before anything can throw, so that run names the right frame in its error message.
        current = n;
        target.touch.begin_frame();
        script.apply(n, world, target);
        target.touch.feed(world);
        trace.before_frame(world);
        world.frame(frame_dt);
        world.take_pulses();  // nothing vibrates headless
        audio.update(world);
        trace.after_frame(n, world, watches);
        // The game has ended itself.
        return world.quit_requested() ? Step::Last : Step::Go;
    }

    const InputScript& script;
    engine::World& world;
    session::TraceFile& trace;
    const std::vector<Watch>& watches;
    float dt;
    NullAudio audio;
    RunnerTarget target;
    std::int64_t current = 0;  // the frame being run
};

int validate(const SimOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<std::string> errors;
    std::size_t scenes = 0;
    // Content that cannot be loaded at all throws from the constructor; it joins the same list as
    // the errors validate_all returns, so both are printed and counted alike.
    try {
        engine::Content content(o.content);
        scenes = content.project().scenes.size();
        errors = content.validate_all();
    } catch (const engine::ContentError& e) {
        errors.push_back(e.what());
    }
    for (auto& e : errors) err << one_line(e) << "\n";
    if (!errors.empty()) {
        err << kProgram << ": " << errors.size() << " content error"
            << (errors.size() == 1 ? "" : "s") << " in " << o.content << "\n";
        return 2;
    }
    out << kProgram << ": content " << o.content << " is valid (" << scenes
        << " scenes, every template and controller)\n";
    return 0;
}

// Runs one simulation and returns the exit status. Failures go through the fail helper, which
// prints one line and hands the status back for the return statement.
int run(const SimOptions& o, std::ostream& out, std::ostream& err) {
    auto fail = [&](int status, const std::string& what) {
        err << kProgram << ": error: " << one_line(what) << "\n";
        return status;
    };

    // Everything that can be wrong with the input is checked before the first trace line.
    InputScript script;
    if (!o.input.empty()) {
        try {
            script = InputScript::parse_file(o.input);
        } catch (const ScriptError& e) {
            return fail(2, e.what());
        }
    }

    // A recording says where it starts; the command line has the last word.
    const session::ScriptStart& from = script.start();
    // The option parser lets a missing scene or frame count through when there is an input script,
    // so both are settled here.
    if (o.scene.empty() && !from.scene) return fail(2, "missing --scene NAME (see --help)");
    // A script that names its scene is taken as a recording, whose last frame can set the length.
    // A plain script still needs --frames, even if it has events.
    if (o.frames < 0 && !from.scene) return fail(2, "missing --frames N (see --help)");
    // 0 is a real frame count and -1 means not given: --frames 10 cuts a recording of 300 frames
    // to 10, and without the option all 300 run.
    const std::int64_t frames = o.frames >= 0 ? o.frames : script.last_frame();
    session::StartOptions start;
    start.content = o.content;
    start.scene = o.scene.empty() ? *from.scene : o.scene;
    start.data = o.data;
    // Tests whether the option is present, not its value, so --seed 0 still overrides a recorded
    // seed.
    start.seed = o.seed ? o.seed : from.seed;
    start.store = from.store;
    // Appended after the recorded values: where both name a key, the command line's entry comes
    // later in the list.
    start.store.insert(start.store.end(), o.store.begin(), o.store.end());
    session::Started started;
    try {
        started = session::start_world(start);
    } catch (const session::StartError& e) {
        return fail(e.status, e.what());
    }
    engine::World& world = *started.world;
    // Marks where the start's own warnings end. With 2 now and 3 after the run, only the one at
    // index 2 is printed below.
    const std::size_t store_warnings = started.store_warnings;

    std::vector<Watch> watches;
    for (auto& text : o.watches) {
        try {
            // Needs the started world to resolve against, and comes before the trace is opened, so
            // a bad watch leaves no trace behind.
            watches.push_back(Watch::make(text, world));
        } catch (const WatchError& e) {
            return fail(2, e.what());
        }
    }

    session::TraceFile trace(out, o.trace);
    if (!trace.open()) return fail(2, "cannot write the trace: " + trace.error());

    RunnerFrames host(script, world, trace, watches, o.dt);
    session::ProfileRun profile(o.profile, o.profile_frames);
    try {
        session::FrameDriver(host, frames).run();
    } catch (const std::exception& e) {
        // Returning here skips both the store's save and the trace's commit, so a run that throws
        // does not put its trace in place as finished.
        return fail(1, "frame " + std::to_string(host.current) + ": " + e.what());
    }
    if (std::string error; !profile.finish(error)) return fail(1, error);

    // The result is held back until the warnings are printed and the trace committed, so a failed
    // save still leaves a complete trace to look at.
    const bool saved = world.store().save();
    const auto& warnings = world.store().warnings();
    for (std::size_t i = store_warnings; i < warnings.size(); ++i)
        err << kProgram << ": warning: " << one_line(warnings[i]) << "\n";
    if (!trace.commit()) return fail(1, "writing the trace failed: " + trace.error());
    if (!saved) {
        const std::string& why = world.store().not_saving();
        return fail(1, "the store in " + o.data + " could not be saved" +
                           (why.empty() ? std::string() : ": " + why));
    }
    return 0;
}

}  // namespace

// Returns a string literal, which lives as long as the program; callers must not free it.
const char* sim_usage() {
    return R"(usage: zedfront-sim --content DIR --data DIR --scene NAME --frames N [options]
       zedfront-sim --validate --content DIR
       zedfront-sim --bot --content DIR --data DIR [--seed N]   (see zedfront-sim --bot --help)
       zedfront-sim --help

Runs the game headless for N frames of a fixed frame time and writes one JSON line a frame:
  {"frame":N,"time":T,"scene":"...","watch":{...},"log":[...]}

  --content DIR        the content folder (project.json, scenes/, resources/, animators/)
  --data DIR           where the persistent store lives (created when missing)
  --scene NAME         the scene to start in
  --frames N           how many frames to run (frames count from 1)
  --dt S               seconds a frame (default 1/60)
  --seed N             seed of the game's random numbers (default 1)
  --input FILE         input script, one event a line: FRAME VERB ARGS ('#' comments); a
                       recording (zedfront --record) gives the scene, seed, stored keys and
                       frame lengths, and runs to its last frame unless told otherwise
  --trace FILE         write the trace to FILE (default: standard output)
  --watch WATCH        a value to trace each frame (repeatable): static:CLASS.FIELD,
                       obj:NAME.FIELD, store:KEY, count:NAME, engine.time_scale,
                       engine.master_volume, engine.audio_paused, engine.quit,
                       engine.opened_url, ads.calls
  --profile FILE       write the time of each frame's phases to FILE (Chrome trace JSON)
  --profile-frames N   how many frames from the start it holds (default: every frame)
  --store-int KEY=N    a stored int written before the scene loads (repeatable)
  --store-float KEY=X  a stored float written before the scene loads (repeatable)
  --validate           load every scene, template and controller; report every content error
  --help               this text

Exit status: 0 done, 2 bad arguments, input script, scene, content or watch, 1 the run failed.
)";
}

// Works in two passes: the loop reads every argument, then the required ones are checked. A bad
// option therefore throws even when --help is also given, while a missing one does not.
SimOptions parse_sim_options(const std::vector<std::string>& args) {
    SimOptions o;
    std::vector<std::string> given;
    // Guards options that hold a single value. The repeatable ones, --watch and the two --store
    // options, do not call it, nor do the plain flags.
    auto once = [&](const std::string& opt) {
        for (auto& g : given)
            if (g == opt) throw UsageError(opt + " is given more than once");
        given.push_back(opt);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::optional<std::string> inline_value;
        if (opt.rfind("--", 0) == 0) {
            // Only the first '=' splits, so "--store-int=gold=5" becomes the option --store-int
            // with the value "gold=5".
            if (auto eq = opt.find('='); eq != std::string::npos) {
                inline_value = opt.substr(eq + 1);
                opt = opt.substr(0, eq);
            }
        }
        // Call at most once for an option, since it may step i past the next argument. That
        // argument is taken even if it starts with a dash: "--frames -5" gets as far as the number
        // check and is refused there.
        auto value = [&]() -> std::string {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) throw UsageError(opt + " needs a value");
            return args[++i];
        };
        auto flag = [&] {
            if (inline_value) throw UsageError(opt + " takes no value");
        };
        if (opt == "--help" || opt == "-h") {
            flag();
            o.help = true;
        } else if (opt == "--validate") {
            flag();
            o.validate = true;

        } else if (opt == "--content") {
            once(opt);
            o.content = value();
        } else if (opt == "--data") {
            once(opt);
            o.data = value();
        } else if (opt == "--scene") {
            once(opt);
            o.scene = value();
        } else if (opt == "--input") {
            once(opt);
            o.input = value();
        } else if (opt == "--trace") {
            once(opt);
            o.trace = value();
        } else if (opt == "--frames") {
            once(opt);
            o.frames = whole(opt, value());
        } else if (opt == "--profile") {
            once(opt);
            o.profile = value();
            // An empty name means no profiling in SimOptions, so "--profile=" would otherwise be
            // ignored without a word.
            if (o.profile.empty()) throw UsageError("--profile needs a file name");
        } else if (opt == "--profile-frames") {
            once(opt);
            o.profile_frames = whole(opt, value());
        } else if (opt == "--dt") {
            once(opt);
            o.dt = real(opt, value());
            // real has already ruled out NaN and infinity, so this leaves only finite lengths
            // above zero.
            if (o.dt <= 0) throw UsageError("--dt must be above 0");
        } else if (opt == "--seed") {
            once(opt);
            o.seed = static_cast<std::uint64_t>(whole(opt, value()));
        } else if (opt == "--watch") {
            std::string text = value();
            bool dup = false;
            for (auto& w : o.watches) dup = dup || w == text;
            if (!dup) o.watches.push_back(std::move(text));
        } else if (opt == "--store-int") {
            auto [k, v] = key_value(opt, value());
            auto n = integer(v);
            // The text is read as 64 bits first, so 3000000000 is refused here instead of wrapping
            // to a negative number in the cast below.
            if (!n || *n < INT32_MIN || *n > INT32_MAX)
                throw UsageError(opt + " " + k + " needs a 32-bit integer, not " + quote(v));
            o.store.emplace_back(k, static_cast<std::int32_t>(*n));
        } else if (opt == "--store-float") {
            auto [k, v] = key_value(opt, value());
            // The key is added to the option's name so that an error tells which of several stored
            // floats was wrong.
            o.store.emplace_back(k, real(opt + " " + k, v));
        } else if (opt.rfind("-", 0) == 0) {
            // Comes after all the known options, so whatever still starts with a dash is a
            // mistyped option and the rest are stray words.
            throw UsageError("unknown option " + quote(opt) + " (see --help)");
        } else {
            throw UsageError("unexpected argument " + quote(opt) + " (see --help)");
        }
    }
    if (o.help) return o;
    auto require = [](bool ok, const char* what) {
        if (!ok) throw UsageError(std::string("missing ") + what + " (see --help)");
    };
    require(!o.content.empty(), "--content DIR");
    // Validation starts no world, so it needs neither a data folder nor a scene.
    if (o.validate) return o;
    require(!o.data.empty(), "--data DIR");
    // A recorded script names its scene and runs to its last frame: checked once it is read.
    if (o.input.empty()) {
        require(!o.scene.empty(), "--scene NAME");
        require(o.frames >= 0, "--frames N");
    }
    return o;
}

// Returns the exit status instead of ending the process. Help wins over validation when both are
// given, and a usage error gives 2 before anything is run.
int run_sim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SimOptions o;
    try {
        o = parse_sim_options(args);
    } catch (const UsageError& e) {
        err << kProgram << ": error: " << one_line(e.what()) << "\n";
        return 2;
    }
    if (o.help) {
        out << sim_usage();
        return 0;
    }
    if (o.validate) return validate(o, out, err);
    // Only a warning: --dt 0.5 is reported and the run goes on. Frame lengths that come from a
    // script are not checked here.
    if (o.dt > engine::Time::max_delta)
        err << kProgram << ": warning: --dt " << o.dt
            << " is above the engine's cap of 1/3 s a frame\n";
    return run(o, out, err);
}

int run_sim(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name, which the parser would refuse as an
    // unexpected argument.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return run_sim(args, out, err);
}

}  // namespace headless
