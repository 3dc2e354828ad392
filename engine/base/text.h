#pragma once
// How messages name things: in double quotes, on one line.
#include <string>
#include <string_view>

namespace engine {

// `s` in double quotes, as errors and warnings name a file, object, field or key.
inline std::string quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// `s` with its line breaks as spaces, for an error that must stay one line of a log.
inline std::string one_line(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace engine
