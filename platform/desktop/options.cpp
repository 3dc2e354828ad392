/*
 * Turns the command line into a DesktopOptions, or throws UsageError at the first thing it cannot
 * accept. One pass over the arguments splits off an inline value, refuses repeats and lets the
 * matching branch take its value or act as a switch. Rules that join two options wait until the
 * pass is over, so the two can come in either order. Every element of args is read as an option,
 * so the caller must leave out the program name.
 */
#include "platform/desktop/options.h"

#include <algorithm>
#include <charconv>

namespace desktop {

namespace {

// Parses v as a decimal number that must fill the whole string and be at least `least`; opt is
// there for the message. from_chars skips no spaces and takes no plus sign, and it reports a
// number too large for 64 bits through ec. "12x" parses as 12 but leaves end short of the string's
// end, so it is refused too.
std::int64_t whole(const std::string& opt, const std::string& v, std::int64_t least) {
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < least)
        throw UsageError(opt + " needs a whole number of " + std::to_string(least) +
                         " or more, not \"" + v + "\"");
    return n;
}

}  // namespace

// The text is a literal, so the pointer stays valid for the whole run and is not the caller's to
// free. It repeats the defaults 1280, 720 and 3600 from DesktopOptions, which have to change in
// both places.
const char* desktop_usage() {
    return R"(usage: zedfront [options]
Plays Zedfront in a window. The mouse is the finger; keys and a gamepad work too.
  --content DIR       the content folder (default: ./content, else the one it was built from)
  --data DIR          where the saved game lives (default: $XDG_DATA_HOME/zedfront)
  --scene NAME        the scene to start in (default: the first of the build list)
  --seed N            seed of the game's random numbers (default 1)
  --width W           window width in pixels (default 1280)
  --height H          window height in pixels (default 720)
  --fullscreen        fill the primary monitor
  --screenshot FILE   run --frames N frames of 1/60 s, write the last one to FILE as PNG, quit
  --frames N          stop after N frames
  --input FILE        play an input script or a recording (the headless runner's format) at
                      its frames' lengths, to its last frame unless --frames says otherwise
  --record FILE       write everything the game sees, frame by frame, as a script the runner
                      replays (zedfront-sim --input FILE)
  --trace FILE        write the headless runner's trace of the world's frames to FILE
  --watch WATCH       a value for the trace (repeatable; see zedfront-sim --help)
  --font FILE         the TrueType font for text (default: $ZEDFRONT_FONT, else DejaVu Sans)
  --mute              play without opening a sound device
  --dev               the developer's overlay (F1 shows and hides it) and live content reload
  --profile FILE      write the time of each frame's phases to FILE (Chrome trace JSON)
  --profile-frames N  how many frames from the start the profile holds (default 3600)
  --bot               the bot plays the campaign in the window, for you to watch
  --help              this text
Controls: WASD move, arrow keys look, Space fire, Escape back, Q/E tilt, mouse press = finger.
Exit status: 0 done, 2 bad arguments, content or no display, 1 the run failed.
)";
}

DesktopOptions parse_desktop_options(const std::vector<std::string>& args) {
    DesktopOptions o;
    std::vector<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::string inline_value;
        bool has_inline = false;
        if (opt.rfind("--", 0) == 0) {
            // Splits at the first '=', so --input=a=b gives the value a=b. has_inline is kept
            // apart from the text because --data= carries an empty value and must not take the
            // next argument instead.
            if (auto eq = opt.find('='); eq != std::string::npos) {
                inline_value = opt.substr(eq + 1);
                has_inline = true;
                opt = opt.substr(0, eq);
            }
        }
        // Names are compared without their values, so --seed=1 --seed 2 is refused rather than
        // letting the last one win.
        if (opt != "--watch") {
            for (auto& g : given)
                if (g == opt) throw UsageError(opt + " is given more than once");
            given.push_back(opt);
        }
        // Taking the next argument moves i, so the loop steps past it. It is taken whatever it
        // looks like: --seed -1 hands -1 to whole(), which refuses it as below 0.
        auto value = [&]() -> std::string {
            if (has_inline) return inline_value;
            if (i + 1 >= args.size()) throw UsageError(opt + " needs a value");
            return args[++i];
        };
        auto flag = [&] {
            if (has_inline) throw UsageError(opt + " takes no value");
        };
        if (opt == "--help" || opt == "-h") {
            flag();
            o.help = true;
        } else if (opt == "--content") {
            o.content = value();
        } else if (opt == "--data") {
            o.data = value();
        } else if (opt == "--scene") {
            o.scene = value();
        } else if (opt == "--width") {
            o.width = int(whole(opt, value(), 1));
        } else if (opt == "--height") {
            o.height = int(whole(opt, value(), 1));
        } else if (opt == "--fullscreen") {
            flag();
            o.fullscreen = true;
        } else if (opt == "--screenshot") {
            o.screenshot = value();
        } else if (opt == "--frames") {
            o.frames = whole(opt, value(), 1);
        } else if (opt == "--input") {
            o.input = value();
        } else if (opt == "--record") {
            o.record = value();
        } else if (opt == "--trace") {
            o.trace = value();
        } else if (opt == "--watch") {
            std::string text = value();
            bool dup = false;
            for (auto& w : o.watches) dup = dup || w == text;
            if (!dup) o.watches.push_back(std::move(text));
        } else if (opt == "--seed") {
            o.seed = static_cast<std::uint64_t>(whole(opt, value(), 0));
        } else if (opt == "--font") {
            o.font = value();
        } else if (opt == "--mute") {
            flag();
            o.mute = true;
        } else if (opt == "--dev") {
            flag();
            o.dev = true;
        } else if (opt == "--profile") {
            o.profile = value();
            // An empty name stands for no profile, so --profile= would otherwise pass as if
            // nothing had been asked for.
            if (o.profile.empty()) throw UsageError("--profile needs a file name");
        } else if (opt == "--profile-frames") {
            o.profile_frames = whole(opt, value(), 1);
        } else if (opt.rfind("-", 0) == 0) {
            throw UsageError("unknown option \"" + opt + "\" (see --help)");
        } else {
            throw UsageError("unexpected argument \"" + opt + "\" (see --help)");
        }
    }
    // Help wins over the rules on combinations, though an argument that fails in the loop has
    // already thrown.
    if (o.help) return o;
    // whole() lets no --frames below 1 through, so a negative count can only be the default -1:
    // not given.
    if (!o.screenshot.empty() && o.frames < 0)
        throw UsageError("--screenshot needs --frames N to say which frame to save");
    if (!o.watches.empty() && o.trace.empty())
        throw UsageError("--watch needs --trace FILE to write the values to");
    if (!o.record.empty() && o.record == o.input)
        throw UsageError("--record would overwrite the --input it plays");
    // The default of 3600 hides whether the option was given, so the list of names is asked
    // instead of the value.
    const bool frames_given =
        std::find(given.begin(), given.end(), "--profile-frames") != given.end();
    if (frames_given && o.profile.empty())
        throw UsageError("--profile-frames needs --profile FILE to write them to");
    if (o.width > 16384 || o.height > 16384)
        throw UsageError("--width and --height are at most 16384");
    return o;
}

}  // namespace desktop
