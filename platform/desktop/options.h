#pragma once
// Command line of the windowed game:
//
//   zedfront [--content DIR] [--data DIR] [--scene NAME] [--seed N] [--width W] [--height H]
//            [--fullscreen] [--record FILE] [--input FILE] [--frames N] [--screenshot FILE]
//            [--trace FILE] [--watch WATCH]... [--font FILE] [--mute] [--dev]
//            [--profile FILE [--profile-frames N]]
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace desktop {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DesktopOptions {
    std::string content;  // empty: ./content when it exists, else the source tree's
    std::string data;     // empty: the user's data directory
    std::string scene;    // empty: the first scene of the build list
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string screenshot;    // write the last frame here and stop
    std::int64_t frames = -1;  // stop after this many frames (-1: when the window closes)
    std::string input;         // an input script or recording, as the headless runner reads it
    std::string record;        // write what the game saw here, in the same format
    std::string trace;         // the runner's trace of the world's frames
    std::vector<std::string> watches;   // what the trace holds, in the order given
    std::optional<std::uint64_t> seed;  // of the game's random numbers (default 1)
    std::string font;                   // overrides $ZEDFRONT_FONT and DejaVu Sans
    bool mute = false;                  // open no sound device
    bool dev = false;                   // the developer's overlay and live reload
    std::string profile;                // a Chrome trace of the frames' phases
    std::int64_t profile_frames = 3600;
    bool help = false;
};

// Throws UsageError naming the bad option.
DesktopOptions parse_desktop_options(const std::vector<std::string>& args);
const char* desktop_usage();

}  // namespace desktop
