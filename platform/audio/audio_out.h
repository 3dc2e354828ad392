#pragma once
// The OpenAL back end of the audio model: one AL source per engine audio source, restarted on
// every play(), stopped with stop(), at its pitch and at the gain the mixer gives it (volume,
// bus, distance to the camera where the scene asks for it, voice cap, ducking, limiter:
// platform/mixer), all paused while the world's audio is paused. Clips are decoded once and
// shared. Without a sound device the game runs silent (one warning).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
class World;
}

namespace audio {

class AudioOut {
public:
    AudioOut();
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // False (with `error` set) when no device could be opened; update() then does nothing.
    bool open(std::string& error);
    bool is_open() const;
    // Call once a frame, after World::frame.
    void update(engine::World& world);
    // Files still on their way (the browser fetches the music after the first frame): a clip
    // asked to play meanwhile is no error; its source starts it once the file is there and the
    // predicate says so, if the source is still playing then.
    void set_arriving(std::function<bool(const std::string& file)> arriving);

    // For tests: the AL state of an object's source ("playing", "paused", "stopped", "none") and
    // its gain and pitch.
    std::string state_of(std::uint64_t object_serial) const;
    float gain_of(std::uint64_t object_serial) const;
    float pitch_of(std::uint64_t object_serial) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace audio
