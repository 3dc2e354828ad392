#pragma once
// The runner's trace: JSON Lines, one line a frame, keys in a fixed order:
//   {"frame":N,"time":T,"scene":"...","watch":{WATCH:VALUE,...},"log":["...",...]}
//
// Numbers: integers as integers; floats in the shortest text that reads back to the same 32-bit
// float ("%.Ng" for the least N in 6..9), so 0.1f prints 0.1 and 1.0f prints 1; -0 prints 0;
// NaN and infinities, which JSON lacks, print as the strings "nan", "inf", "-inf". A double that
// is not exactly a float prints with 17 digits.
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace session {

std::string format_float(float f);
// Compact JSON with the number rules above; object keys in nlohmann's (sorted) order.
void write_json(std::string& out, const nlohmann::json& j);

struct TraceFrame {
    std::int64_t frame = 0;
    float time = 0;
    std::string scene;
    std::vector<std::pair<std::string, nlohmann::json>> watch;  // in the order given
    std::vector<std::string> log;
};

// One line, with its newline.
std::string trace_line(const TraceFrame& f);

}  // namespace session
