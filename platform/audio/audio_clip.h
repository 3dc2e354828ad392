#pragma once
// Decoding sound files for the audio back end: PCM WAV (8, 16, 24 or 32 bit, or 32-bit float)
// and Ogg Vorbis, to 16-bit samples.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace audio {

struct Pcm {
    int channels = 0;                   // 1 or 2
    int sample_rate = 0;                // per second
    std::vector<std::int16_t> samples;  // interleaved
    float seconds() const {
        return channels && sample_rate ? float(samples.size()) / float(channels * sample_rate) : 0;
    }
};

// Throws std::runtime_error naming the file and what is wrong with it.
Pcm decode_sound(const std::filesystem::path& file);
Pcm decode_wav(const std::vector<unsigned char>& bytes, const std::string& name);
Pcm decode_ogg(const std::vector<unsigned char>& bytes, const std::string& name);

}  // namespace audio
