/*
 * Builds the text of a trace line by appending to one string. trace_line writes the fixed keys by
 * hand and passes each watched value to write_json, which recurses through arrays and objects and
 * leaves strings to write_string and floating-point numbers to write_double. Doubles that are
 * exactly floats end in format_float, so a value prints alike whether it came as a float or inside
 * JSON. No state is kept between calls.
 */
#include "platform/session/trace.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace session {

std::string format_float(float f) {
    // The quotes are part of the result, since callers append it to the JSON unchanged.
    if (std::isnan(f)) return "\"nan\"";
    if (std::isinf(f)) return f > 0 ? "\"inf\"" : "\"-inf\"";
    if (f == 0) return "0";  // also -0
    char buf[32];
    // Tries ever more digits until the text reads back equal. 16777216 fails with 6 digits
    // (1.67772e+07) and with 7 (1.677722e+07) and passes with 8. Nine digits identify any 32-bit
    // float, so the last try needs no fallback.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return buf;
}

namespace {

void write_string(std::string& out, const std::string& s) {
    // With the replace handler, invalid UTF-8 becomes the replacement character; the default
    // handler would throw and lose the line.
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void write_double(std::string& out, double d) {
    if (std::isnan(d) || std::isinf(d)) {
        out += format_float(static_cast<float>(d));
        return;
    }
    // The range is tested before the cast because converting a double outside float's range is
    // undefined.
    if (std::fabs(d) <= FLT_MAX) {
        const float f = static_cast<float>(d);
        // 0.5 survives the round trip and prints as 0.5; the double 0.1 does not equal 0.1f and
        // prints as 0.10000000000000001.
        if (static_cast<double>(f) == d) {
            out += format_float(f);
            return;
        }
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    out += buf;
}

}  // namespace

void write_json(std::string& out, const nlohmann::json& j) {
    using T = nlohmann::json::value_t;
    switch (j.type()) {
        case T::null:
            out += "null";
            break;
        case T::boolean:
            out += j.get<bool>() ? "true" : "false";
            break;
        case T::number_integer:
            out += std::to_string(j.get<std::int64_t>());
            break;
        case T::number_unsigned:
            out += std::to_string(j.get<std::uint64_t>());
            break;
        case T::number_float:
            write_double(out, j.get<double>());
            break;
        case T::string:
            write_string(out, j.get_ref<const std::string&>());
            break;
        case T::array: {
            out += '[';
            bool first = true;
            for (auto& v : j) {
                if (!first) out += ',';
                first = false;
                write_json(out, v);
            }
            out += ']';
            break;
        }
        case T::object: {
            out += '{';
            bool first = true;
            for (auto& [k, v] : j.items()) {
                if (!first) out += ',';
                first = false;
                write_string(out, k);
                out += ':';
                write_json(out, v);
            }
            out += '}';
            break;
        }
        default:
            out += "null";
            break;  // binary and discarded values do not occur
    }
}

std::string trace_line(const TraceFrame& f) {
    std::string out = "{\"frame\":" + std::to_string(f.frame) + ",\"time\":" + format_float(f.time);
    out += ",\"scene\":";
    write_string(out, f.scene);
    out += ",\"watch\":{";
    for (std::size_t i = 0; i < f.watch.size(); ++i) {
        if (i) out += ',';
        write_string(out, f.watch[i].first);
        out += ':';
        write_json(out, f.watch[i].second);
    }
    out += "},\"log\":[";
    for (std::size_t i = 0; i < f.log.size(); ++i) {
        if (i) out += ',';
        write_string(out, f.log[i]);
    }
    out += "]}\n";
    return out;
}

}  // namespace session
