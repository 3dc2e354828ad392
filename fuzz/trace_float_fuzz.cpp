// The trace writer's numbers: every float prints in a form that reads back to the same float,
// every double to the same double (or the same float when it is one), and a whole trace line
// with fuzzed text is one line of valid JSON.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/session/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12) return 0;
    float f;
    double d;
    std::memcpy(&f, data, sizeof f);
    std::memcpy(&d, data + 4, sizeof d);
    const std::string text(reinterpret_cast<const char*>(data + 12), size - 12);

    const std::string ft = session::format_float(f);
    if (std::isnan(f)) {
        if (ft != "\"nan\"") fuzz::broken("NaN is not \"nan\"");
    } else if (std::isinf(f)) {
        if (ft != (f > 0 ? "\"inf\"" : "\"-inf\"")) fuzz::broken("an infinity is misprinted");
    } else {
        char* end = nullptr;
        const float back = std::strtof(ft.c_str(), &end);
        if (*end != '\0' || back != f) fuzz::broken("a float does not read back");
        if (!nlohmann::json::accept(ft)) fuzz::broken("a float is not a JSON number");
    }

    std::string dt;
    session::write_json(dt, nlohmann::json(d));
    if (std::isfinite(d)) {
        char* end = nullptr;
        const double back = std::strtod(dt.c_str(), &end);
        const bool is_float = std::fabs(d) <= 3.4028234663852886e38 &&
                              static_cast<double>(static_cast<float>(d)) == d;
        if (*end != '\0' || (back != d && !(is_float && std::strtof(dt.c_str(), nullptr) == d)))
            fuzz::broken("a double does not read back");
    }
    if (!nlohmann::json::accept(dt)) fuzz::broken("a double is not valid JSON");

    session::TraceFrame frame;
    frame.frame = static_cast<std::int64_t>(size);
    frame.time = f;
    frame.scene = text;
    frame.watch = {{text, nlohmann::json(d)}, {"f", nlohmann::json(f)}, {"list", {f, d, text}}};
    frame.log = {text, text};
    const std::string line = session::trace_line(frame);
    if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1)
        fuzz::broken("a trace line is not one line");
    const auto j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) fuzz::broken("a trace line is not valid JSON");
    if (j["frame"] != frame.frame) fuzz::broken("the frame number does not read back");
    return 0;
}
