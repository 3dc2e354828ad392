/*
 * Turns the bytes of a sound file into interleaved 16-bit samples. decode_sound reads the whole
 * file and picks a decoder by its first bytes; the WAV path walks the chunks itself, while the Ogg
 * path hands the bytes to stb_vorbis. Every failure goes through bad, which throws, so a Pcm that
 * is returned has one or two channels.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace audio {

namespace {

// Little-endian, whatever the host's byte order. The caller must make sure that four bytes exist
// at o.
std::uint32_t u32(const std::vector<unsigned char>& d, std::size_t o) {
    return std::uint32_t(d[o]) | std::uint32_t(d[o + 1]) << 8 | std::uint32_t(d[o + 2]) << 16 |
           std::uint32_t(d[o + 3]) << 24;
}
std::uint16_t u16(const std::vector<unsigned char>& d, std::size_t o) {
    return std::uint16_t(d[o] | d[o + 1] << 8);
}

[[noreturn]] void bad(const std::string& name, const std::string& what) {
    throw std::runtime_error(name + ": " + what);
}

}  // namespace

Pcm decode_wav(const std::vector<unsigned char>& d, const std::string& name) {
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
        std::memcmp(&d[8], "WAVE", 4) != 0)
        bad(name, "not a WAV file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool have_fmt = false;
    // The condition leaves room for a chunk's eight header bytes, its tag and its size.
    for (std::size_t o = 12; o + 8 <= d.size();) {
        const std::uint32_t size = u32(d, o + 4);
        const std::size_t body = o + 8;
        // Written as a subtraction because body is at most d.size() here, so it cannot wrap,
        // whereas adding a huge size to body could on a 32-bit build.
        if (size > d.size() - body) bad(name, "a chunk runs past the end of the file");
        if (std::memcmp(&d[o], "fmt ", 4) == 0) {
            if (size < 16) bad(name, "the format chunk is too short");
            format = u16(d, body);
            channels = u16(d, body + 2);
            rate = int(u32(d, body + 4));
            bits = u16(d, body + 14);
            // The extensible form keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk.
            if (format == 0xFFFE && size >= 26) format = u16(d, body + 24);  // extensible
            have_fmt = true;
        } else if (std::memcmp(&d[o], "data", 4) == 0) {
            // The samples cannot be interpreted without the format's fields, so the order of the
            // two chunks matters.
            if (!have_fmt) bad(name, "the data chunk comes before the format chunk");
            if (channels < 1 || channels > 2) bad(name, "only mono and stereo sounds play");
            if (rate <= 0) bad(name, "no sample rate");
            const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool flt = format == 3 && bits == 32;
            if (!pcm && !flt)
                bad(name, "unsupported encoding (format " + std::to_string(format) + ", " +
                              std::to_string(bits) + " bits)");
            const std::size_t width = std::size_t(bits / 8);
            // Drops a partial frame at the end: 10 bytes of 16-bit stereo are 5 samples, cut to 4.
            const std::size_t count = size / width / std::size_t(channels) * std::size_t(channels);
            Pcm out;
            out.channels = channels;
            out.sample_rate = rate;
            out.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned char* s = &d[body + i * width];
                std::int32_t v = 0;
                if (flt) {
                    float f;
                    // Copied bytewise because the sample may not be aligned for a float.
                    std::memcpy(&f, s, 4);
                    v = std::int32_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
                } else if (bits == 8) {
                    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768 and
                    // 255 becomes 32512.
                    v = (std::int32_t(s[0]) - 128) << 8;
                } else {
                    // Little-endian signed; keep the top 16 bits.
                    std::int32_t raw = 0;
                    for (std::size_t b = 0; b < width; ++b) raw |= std::int32_t(s[b]) << (8 * b);
                    const int shift = 32 - bits;
                    // Moves the sample's sign bit to the top and back to extend it. For 24 bits,
                    // 0x800000 becomes -8388608, and the next line makes that -32768.
                    raw = std::int32_t(std::uint32_t(raw) << shift) >> shift;
                    v = raw >> (bits - 16);
                }
                out.samples[i] = std::int16_t(v);
            }
            return out;
        }
        // Chunks are padded to an even length, so one of 5 bytes takes up 6.
        o = body + size + (size & 1);
    }
    bad(name, "no sound data");
}

Pcm decode_ogg(const std::vector<unsigned char>& d, const std::string& name) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    // The result counts samples per channel, hence the multiplication by channels below.
    const int frames = stb_vorbis_decode_memory(d.data(), int(d.size()), &channels, &rate, &data);
    if (frames < 0 || !data) bad(name, "not a readable Ogg Vorbis file");
    Pcm out;
    out.channels = channels;
    out.sample_rate = rate;
    out.samples.assign(data, data + std::size_t(frames) * std::size_t(channels));
    // stb_vorbis allocates this block and leaves it to the caller to free. The channel check waits
    // until afterwards so that its throw does not leak the block.
    std::free(data);
    if (channels < 1 || channels > 2) bad(name, "only mono and stereo sounds play");
    return out;
}

Pcm decode_sound(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) bad(file.string(), "cannot be read");
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    // The content decides, not the file extension; whatever does not begin with the Ogg mark is
    // tried as WAV.
    if (d.size() >= 4 && std::memcmp(d.data(), "OggS", 4) == 0) return decode_ogg(d, file.string());
    return decode_wav(d, file.string());
}

}  // namespace audio
