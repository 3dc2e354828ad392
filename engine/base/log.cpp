#include "engine/base/log.h"

#include <cstdio>

namespace engine {

namespace {
constexpr std::size_t kKeepLines = 4096;  // enough for tests; a long run must not grow forever
}

void Log::debug(std::string line) {
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    frame_.push_back(line);
    if (all_.size() >= kKeepLines) all_.erase(all_.begin(), all_.begin() + kKeepLines / 2);
    all_.push_back(std::move(line));
}

void Log::warn(std::string line) {
    std::fprintf(stderr, "warning: %s\n", line.c_str());
    debug("warning: " + line);
}

}  // namespace engine
