/*
 * Turns the bot's command line into a campaign run and its outcome into text and an exit status.
 * Arguments become a CampaignOptions, with the first bad one thrown as Usage and caught in
 * run_cli, which then hands the options to play_campaign. Results go to `out` and complaints to
 * `err`, so the table can be piped on its own. The checks after the run are ordered, and the first
 * that applies decides the status: profile trouble, content trouble, a lone scene, an unsaved
 * store, a single attempt, then the whole campaign.
 */
#include "platform/bot/cli.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "platform/bot/campaign.h"
#include "platform/session/profile_run.h"

namespace bot {

namespace {

constexpr const char* kProgram = "zedfront-sim";

// A type of its own, so that run_cli can tell a bad command line (status 2) from a failure while
// the bot plays (status 1).
struct Usage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the whole of `v` as a decimal number. `opt` is used only to name the culprit in the
// message.
std::int64_t whole(const std::string& opt, const std::string& v) {
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars stops at the first character it can't use, so "12x" parses as 12 and is caught
    // only by comparing `end`. A number too big for 64 bits sets `ec`, and "-3" parses well but
    // fails the last test.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 0)
        throw Usage(opt + " needs a whole number of 0 or more, not \"" + v + "\"");
    return n;
}

float real(const std::string& opt, const std::string& v) {
    char* end = nullptr;
    const float f = std::strtof(v.c_str(), &end);
    // An empty string leaves `end` on the terminator, just as a good number does, so it needs its
    // own test. strtof also accepts "nan" and "inf", and turns "1e99" into infinity; isfinite
    // refuses all three.
    if (v.empty() || *end != '\0' || !std::isfinite(f))
        throw Usage(opt + " needs a number, not \"" + v + "\"");
    return f;
}

// Walks the arguments once, left to right, so a later --seed replaces an earlier one while stored
// keys pile up in the order given.
CampaignOptions parse(const std::vector<std::string>& args, bool& verbose) {
    CampaignOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i], inline_value;
        bool has_inline = false;
        // Splits "--seed=5" at the first '=' only, so "--store-int=level=3" leaves "level=3" whole
        // for key_value. Arguments without the leading "--" are not split.
        if (auto eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = opt.substr(eq + 1);
            opt = opt.substr(0, eq);
            has_inline = true;
        }
        // Gives the inline value or else takes the next argument, moving `i` past it so the loop
        // won't read it as an option. Call it once per option, as a second call would swallow
        // another argument. The next argument is taken even if it starts with "--".
        auto value = [&]() -> std::string {
            if (has_inline) return inline_value;
            if (i + 1 >= args.size()) throw Usage(opt + " needs a value");
            return args[++i];
        };
        // Cuts at the first '=': "a=b=c" gives key "a" and value "b=c". An empty key is refused,
        // an empty value is left to the number parsers.
        auto key_value = [&](const std::string& v) {
            const auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                throw Usage(opt + " needs KEY=VALUE, not \"" + v + "\"");
            return std::pair{v.substr(0, eq), v.substr(eq + 1)};
        };
        // Accepted without effect, since wants_bot has the say on whether the bot runs.
        if (opt == "--bot") {
            if (has_inline) throw Usage("--bot takes no value");
        } else if (opt == "--verbose") {
            if (has_inline) throw Usage("--verbose takes no value");
            verbose = true;
        } else if (opt == "--help" || opt == "-h") {
            // The content field doubles as the signal for help, which run_cli tests before using
            // the options. Returning here skips the checks for missing folders, so --help works
            // alone.
            o.content = "--help";
            return o;
        } else if (opt == "--content") {
            o.content = value();
        } else if (opt == "--data") {
            o.data = value();
        } else if (opt == "--seed") {
            o.seed = static_cast<std::uint64_t>(whole(opt, value()));
        } else if (opt == "--frames") {
            o.max_frames = whole(opt, value());
        } else if (opt == "--profile") {
            o.profile = value();
            // An empty name means no profile in CampaignOptions, so "--profile=" would otherwise
            // quietly drop the request.
            if (o.profile.empty()) throw Usage("--profile needs a file name");
        } else if (opt == "--profile-frames") {
            o.profile_frames = whole(opt, value());
        } else if (opt == "--dt") {
            o.dt = real(opt, value());
            if (o.dt <= 0) throw Usage("--dt must be above 0");
        } else if (opt == "--bot-style") {
            const std::string v = value();
            if (!parse_style(v, o.style))
                throw Usage("--bot-style is careful, rush or camp, not \"" + v + "\"");
        } else if (opt == "--bot-shop") {
            if (has_inline) throw Usage("--bot-shop takes no value");
            o.shop = true;
        } else if (opt == "--bot-level") {
            // One attempt at level N from a saved game that has just unlocked it, holding the
            // weapons found before it.
            const std::int64_t n = whole(opt, value());
            // 0 must not pass: as last_level it would mean playing on to the ending.
            if (n < 1 || n > 99) throw Usage("--bot-level needs a level number from 1");
            o.store.emplace_back("level", static_cast<std::int32_t>(n));
            const char* const owned[] = {"pistol", "rifel", "shot", "bom"};
            // Level N brings the first N-1 weapons, four at most: 3 stores "pistol" and "rifel", 1
            // stores none, 5 and up store all.
            for (std::int64_t w = 1; w < n && w <= 4; ++w) o.store.emplace_back(owned[w - 1], 1);
            o.last_level = static_cast<int>(n);
            o.one_attempt = true;
        } else if (opt == "--scene") {
            o.scene = value();
            o.one_attempt = true;
        } else if (opt == "--store-int") {
            auto [k, v] = key_value(value());
            const std::int64_t n = whole(opt + " " + k, v);
            // whole() has already refused negatives, so only the upper bound is left to check
            // before the narrowing cast.
            if (n > INT32_MAX) throw Usage(opt + " " + k + " needs a 32-bit integer");
            o.store.emplace_back(k, static_cast<std::int32_t>(n));
        } else if (opt == "--store-float") {
            auto [k, v] = key_value(value());
            o.store.emplace_back(k, real(opt + " " + k, v));
        } else {
            throw Usage(
                "--bot plays from the build list's first scene and takes " +
                std::string("--content, --data, --seed, --frames, --dt, --store-*, --bot-style, "
                            "--bot-shop, --bot-level, --scene and --profile*, not \"") +
                opt + "\"");
        }
    }
    // Checked after the loop so the options may come in any order; "--content=" counts as missing
    // too.
    if (o.content.empty()) throw Usage("missing --content DIR (see --bot --help)");
    if (o.data.empty()) throw Usage("missing --data DIR (see --bot --help)");
    return o;
}

}  // namespace

// Looks for the exact word after the program name, so "--bot=1" does not count.
bool wants_bot(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--bot") return true;
    return false;
}

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CampaignOptions o;
    bool verbose = false;
    try {
        o = parse(args, verbose);
    } catch (const Usage& e) {
        err << kProgram << ": error: " << e.what() << "\n";
        return 2;
    }
    if (o.content == "--help") {
        out << R"(usage: zedfront-sim --bot --content DIR --data DIR [--seed N] [--frames N] [--dt S]
                    [--store-int KEY=N]... [--store-float KEY=X]... [--verbose]
                    [--bot-style careful|rush|camp] [--bot-shop] [--bot-level N] [--scene horde]
                    [--profile FILE [--profile-frames N]]

The bot plays the campaign from the first scene of the build list through a player's input (the
sticks, the fire button, one finger on the screen, the tilt) and prints one row a level:
  level  seed  won  seconds  life  coins  attempts  revived
(game seconds from the start button to the end, the life bar's fill at the end, the coins the
level banked, the attempt that ended the row, the second-chance videos that revived it).

  --content DIR        the content folder
  --data DIR           where the persistent store lives (created when missing)
  --seed N             seed of the game's random numbers (default 1)
  --frames N           cap on the run's frames (default an hour of game)
  --dt S               seconds a frame (default 1/60)
  --store-int KEY=N    a stored int to start from (repeatable)
  --store-float KEY=X  a stored float to start from (repeatable)
  --bot-style STYLE    how it plays on foot: careful (default: backs off and detours for
                       pick-ups), rush (walks at the dead firing), camp (holds its ground
                       while any are about)
  --bot-shop           after each level won, go from the map to the shop and buy upgrades
                       with the banked coins: the cheapest of the weapon held most, then
                       life and armour
  --bot-level N        one attempt at level N from a saved game that has just unlocked it
                       (a second chance asked for ends the run as lost)
  --scene horde        play the horde until the soldier goes down; prints the wave and score
  --profile FILE       write the time of each frame's phases to FILE (Chrome trace JSON)
  --profile-frames N   how many frames from the start the profile holds (default 3600)
  --verbose            write what the bot sees and does every half second to standard error
  --help               this text

Exit status 0 when the ending was reached with every level won at the first attempt, 1 when
not, 2 for bad arguments, content or data folder.
)";
        return 0;
    }
    // The log borrows the caller's stream, which has to outlive the run.
    if (verbose) o.log = &err;
    CampaignResult r;
    session::ProfileRun profile(o.profile, std::int64_t(o.profile_frames));
    try {
        r = play_campaign(o);
    } catch (const std::exception& e) {
        err << kProgram << ": error: the bot's run failed: " << e.what() << "\n";
        return 1;
    }
    // Reached only when the run did not throw. A profile failure returns 1 here even if the run
    // also reported an error of its own.
    if (std::string error; !profile.finish(error)) {
        err << kProgram << ": error: " << error << "\n";
        return 1;
    }
    if (!r.error.empty()) {
        std::string line = r.error;
        // Line breaks become spaces so that each complaint stays on one line of `err`.
        for (char& c : line)
            if (c == '\n') c = ' ';
        err << kProgram << ": error: " << line << "\n";
        return 2;
    }
    // A lone scene has a wave and a score instead of level rows, and no win to judge, so having
    // played it is success.
    if (!o.scene.empty()) {
        out << "scene\tseed\twave\tscore\tseconds\n"
            << o.scene << "\t" << o.seed << "\t" << r.wave << "\t" << r.score << "\t" << r.seconds
            << "\n";
        return 0;
    }
    // Printed before the save is judged, so the rows are there even when the status is 1.
    write_table(out, r.rows, true);
    // As the plain runner: a campaign that could not be saved is no success.
    auto one_line = [](std::string s) {
        for (char& c : s)
            if (c == '\n') c = ' ';
        return s;
    };
    for (const std::string& w : r.store_warnings)
        err << kProgram << ": warning: " << one_line(w) << "\n";
    if (!r.not_saved.empty()) {
        err << kProgram << ": error: " << one_line(r.not_saved) << "\n";
        return 1;
    }
    // A single attempt never needs the ending: the last row alone decides, and no row at all
    // counts as lost.
    if (o.one_attempt) return !r.rows.empty() && r.rows.back().won ? 0 : 1;
    bool all_won = true;
    // One lost row is enough for status 1, even if the ending was reached.
    for (const Row& row : r.rows) all_won = all_won && row.won;
    if (!r.finished) {
        err << kProgram << ": the bot did not reach the ending in " << r.frames << " frames\n";
        return 1;
    }
    return all_won ? 0 : 1;
}

}  // namespace bot
