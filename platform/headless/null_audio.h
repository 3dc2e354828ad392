#pragma once
// The headless audio back end: it plays nothing and records which sources started a clip, so
// headless tools can see what a player would have heard. The engine itself moves playback on.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class World;
}

namespace headless {

class NullAudio {
public:
    struct Start {
        std::string object;  // the source's object name when it was noticed
        std::string clip;    // resource path, or "" when the source has no clip
        float volume;        // the source's volume times the master volume
    };

    // Call after each frame: records every source played since the last call (once per source,
    // however often it was played in between).
    void update(engine::World& world);
    const std::vector<Start>& started() const { return started_; }  // by the last update
    std::uint64_t total_started() const { return total_; }

private:
    std::unordered_map<std::uint64_t, std::uint64_t> seen_;  // object serial -> play serial
    std::vector<Start> started_;
    std::uint64_t total_ = 0;
};

}  // namespace headless
