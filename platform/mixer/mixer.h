#pragma once
// The mix's decisions as plain arithmetic: given the frame's sources, the listener and the
// buses, the gain of every source. Ducking and the limiter carry state from frame to frame.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace audio {

struct MixSource {
    std::uint64_t id = 0;  // the caller's key; breaks ties between equally near sources
    std::string clip;      // sources of one clip share the voice cap; "" has no cap
    bool music = false;
    bool positional = false;  // placed in the world: rolls off with distance
    engine::vec3 position{0};
    float volume = 1;      // the source's own volume
    float peak = 1;        // the clip's largest sample, 0..1 of full scale
    bool started = false;  // began playing this frame
    bool ducks = false;    // with started: lowers the music for `length` seconds
    float length = 0;
};

struct MixBuses {
    float master = 1;
    float music = 1;
    float effects = 1;
};

struct MixRules {
    float near = 8;  // metres of full gain around the listener
    float far = 50;  // silent beyond
    float rolloff = 1;
    int voices_per_clip = 4;
    float duck_gain = 0.35f;  // the music's gain at the bottom of a duck
    float duck_fade = 0.15f;  // seconds down, and again back up
    float ceiling = 0.97f;    // bound on the sum of every voice's peak, of full scale
    float release = 0.5f;     // seconds for the limiter to double its gain back
};

// Distance gain, 1 within `near`, 0 beyond `far`.
float rolloff_gain(float distance, const MixRules& r);

class Mixer {
public:
    explicit Mixer(MixRules rules = {}) : rules_(rules) {}

    // Lowers the music for `seconds` from now (a longer duck already running is kept).
    void duck(float seconds);
    // The gain of each source, in order, for a frame `dt` seconds after the last.
    std::vector<float> mix(std::span<const MixSource> sources, engine::vec3 listener,
                           const MixBuses& buses, float dt);

    float music_duck() const { return duck_; }  // factor on the music bus now
    float limiter() const { return limit_; }    // factor on everything now
    const MixRules& rules() const { return rules_; }

private:
    MixRules rules_;
    float duck_left_ = 0;  // seconds the music stays down
    float duck_ = 1;
    float limit_ = 1;
};

}  // namespace audio
