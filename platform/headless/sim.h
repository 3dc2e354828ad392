#pragma once
// The headless runner behind zedfront-sim, as a library so tests can run it in-process.
//
//   zedfront-sim --content DIR --data DIR --scene NAME --frames N [--dt S] [--seed N]
//                [--input FILE] [--trace FILE] [--watch WATCH]... [--store-int KEY=N]...
//                [--store-float KEY=X]... [--profile FILE [--profile-frames N]]
//   zedfront-sim --validate --content DIR
//   zedfront-sim --help
//
// Exit status: 0 done; 2 bad arguments, script, scene, content or watch (one line on `err`, no
// trace written); 1 the run itself failed (game code threw, the trace or store could not be
// written). With --trace the trace goes to FILE.tmp and is renamed to FILE when the run ends
// (a device or FIFO named as FILE is written into instead); without it, to `out`.
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace headless {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SimOptions {
    std::string content, data, scene, input, trace;
    std::string profile;               // a Chrome trace of the frames' phases (empty: not profiled)
    std::int64_t profile_frames = -1;  // how many frames from the start it holds (-1: all)
    std::int64_t frames = -1;
    float dt = 1.0f / 60.0f;
    std::optional<std::uint64_t> seed;
    std::vector<std::string> watches;  // in the order given, duplicates dropped
    std::vector<std::pair<std::string, std::variant<std::int32_t, float>>> store;  // in order
    bool validate = false;
    bool help = false;
};

// Throws UsageError naming the bad option.
SimOptions parse_sim_options(const std::vector<std::string>& args);
const char* sim_usage();

int run_sim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run_sim(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace headless
