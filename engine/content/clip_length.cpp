/*
 * Reads the whole file into memory and works out its length from header fields: WAV data is walked
 * chunk by chunk, Ogg data is searched back from its end. A file that cannot be opened gives an
 * empty buffer and so 0.
 */
#include "engine/content/clip_length.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

float clip_length(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    // Builds the little-endian value byte by byte, whatever the host's byte order, and gives 0
    // past the end.
    auto u32 = [&](std::size_t o) {
        return o + 4 <= d.size() ? std::uint32_t(d[o]) | std::uint32_t(d[o + 1]) << 8 |
                                       std::uint32_t(d[o + 2]) << 16 | std::uint32_t(d[o + 3]) << 24
                                 : 0u;
    };
    if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 &&
        std::memcmp(&d[8], "WAVE", 4) == 0) {
        std::uint32_t byte_rate = 0;
        for (std::size_t o = 12; o + 8 <= d.size();) {
            const std::uint32_t size = u32(o + 4);
            if (std::memcmp(&d[o], "fmt ", 4) == 0) byte_rate = u32(o + 8 + 8);
            if (std::memcmp(&d[o], "data", 4) == 0)
                return byte_rate ? float(double(size) / byte_rate) : 0.0f;
            // Chunks are padded to even sizes: one of 5 bytes advances by 8 + 5 + 1 = 14.
            o += 8 + size + (size & 1);
        }
        return 0;
    }
    if (d.size() > 40 && std::memcmp(d.data(), "OggS", 4) == 0) {
        // Sample rate from the identification header, length from the last page's granule.
        std::uint32_t rate = 0;
        for (std::size_t o = 0; o + 16 < d.size() && o < 512; ++o)
            if (d[o] == 1 && std::memcmp(&d[o + 1], "vorbis", 6) == 0) {
                rate = u32(o + 12);
                break;
            }
        for (std::size_t o = d.size() - 14; o > 0; --o)
            if (std::memcmp(&d[o], "OggS", 4) == 0) {
                std::uint64_t g = 0;
                // The granule counts samples, so 96000 at a rate of 48000 is 2 seconds.
                for (int i = 7; i >= 0; --i) g = g << 8 | d[o + 6 + i];
                return rate ? float(double(g) / rate) : 0.0f;
            }
    }
    return 0;
}

}  // namespace engine
