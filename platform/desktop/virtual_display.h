#pragma once
// A private X server (Xvfb) for screenshot tests and benchmarks: started on a free display
// number, DISPLAY pointed at it while it runs, stopped (and DISPLAY restored) on destruction.
#include <sys/types.h>
#include <string>

namespace desktop {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False with `why` set when Xvfb is not installed or does not come up.
    bool start(std::string& why, int width = 1920, int height = 1080);
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string saved_;
    bool had_saved_ = false;
};

}  // namespace desktop
