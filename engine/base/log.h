#pragma once
// The debug log. Lines are kept per frame so the runner and tests can read them.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    void debug(std::string line);
    void warn(std::string line);  // also written to stderr
    const std::vector<std::string>& frame_lines() const { return frame_; }
    const std::vector<std::string>& all_lines() const { return all_; }
    void end_frame() { frame_.clear(); }
    bool echo = false;  // also print debug lines to stderr

private:
    std::vector<std::string> frame_;
    std::vector<std::string> all_;
};

}  // namespace engine
