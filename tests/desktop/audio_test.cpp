// Sound: decoding clips, and the OpenAL back end following the audio model.
#ifdef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "desktop_fixture.h"
#include "engine/content/content.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_out.h"

using audio::decode_wav;
using audio::Pcm;

namespace {

// A WAV file around `data`: format tag, channels, rate and bits as given.
std::vector<unsigned char> wav(int format, int channels, int bits, std::vector<unsigned char> data,
                               bool fmt_first = true) {
    auto le = [](std::vector<unsigned char>& v, std::uint32_t x, int n) {
        for (int i = 0; i < n; ++i) v.push_back((x >> (8 * i)) & 0xFF);
    };
    std::vector<unsigned char> fmt = {'f', 'm', 't', ' '};
    le(fmt, 16, 4);
    le(fmt, std::uint32_t(format), 2);
    le(fmt, std::uint32_t(channels), 2);
    le(fmt, 8000, 4);
    le(fmt, std::uint32_t(8000 * channels * bits / 8), 4);
    le(fmt, std::uint32_t(channels * bits / 8), 2);
    le(fmt, std::uint32_t(bits), 2);
    std::vector<unsigned char> dat = {'d', 'a', 't', 'a'};
    le(dat, std::uint32_t(data.size()), 4);
    dat.insert(dat.end(), data.begin(), data.end());
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    auto& a = fmt_first ? fmt : dat;
    auto& b = fmt_first ? dat : fmt;
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

TEST(AudioClip, DecodesEveryPcmWidthAndFloatToSixteenBits) {
    float half = 0.5f;
    unsigned char f[4];
    std::memcpy(f, &half, 4);
    struct {
        const char* what;
        std::vector<unsigned char> file;
        std::vector<std::int16_t> samples;
    } cases[] = {
        {"8-bit unsigned", wav(1, 1, 8, {0, 128, 255}), {-32768, 0, 32512}},
        {"16-bit stereo", wav(1, 2, 16, {0x01, 0x00, 0xFF, 0xFF}), {1, -1}},
        {"24-bit keeps the top",
         wav(1, 1, 24, {0x00, 0x34, 0x12, 0x00, 0x00, 0x80}),
         {0x1234, -32768}},
        {"32-bit float", wav(3, 1, 32, {f[0], f[1], f[2], f[3]}), {16384}},
        {"odd byte at the end dropped", wav(1, 1, 16, {0x10, 0x00, 0x20}), {16}},
    };
    for (auto& c : cases) {
        const Pcm p = decode_wav(c.file, c.what);
        EXPECT_EQ(p.samples, c.samples) << c.what;
        EXPECT_EQ(p.sample_rate, 8000) << c.what;
    }
}

TEST(AudioClip, BadFilesAreErrorsNamingTheFile) {
    struct {
        const char* what;
        std::vector<unsigned char> file;
        const char* says;
    } cases[] = {
        {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file"},
        {"data first", wav(1, 1, 16, {0, 0}, false), "before the format chunk"},
        {"three channels", wav(1, 3, 16, {0, 0, 0, 0, 0, 0}), "mono and stereo"},
        {"compressed", wav(2, 1, 4, {0, 0}), "unsupported encoding"},
    };
    for (auto& c : cases) {
        try {
            decode_wav(c.file, "clip.wav");
            ADD_FAILURE() << c.what << " decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("clip.wav: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    auto cut = wav(1, 1, 16, {0, 0, 0, 0});
    cut.resize(cut.size() - 2);
    EXPECT_THROW(decode_wav(cut, "cut.wav"), std::runtime_error) << "a chunk past the end";
    EXPECT_THROW(audio::decode_ogg({'O', 'g', 'g', 'S', 1, 2, 3}, "x.ogg"), std::runtime_error);
}

TEST(AudioClip, WavAndOggDecodeToTheLengthTheContentGives) {
    // An Ogg Vorbis fixture (0.25 s of stereo tones, 22050 Hz) beside the content's own WAV.
    desktoptest::TempContent tmp{nlohmann::json::object()};
    std::filesystem::create_directories(tmp.dir() / "resources" / "sound");
    std::filesystem::copy_file(ZF_SOURCE_DIR "/tests/desktop/data/tone.ogg",
                               tmp.dir() / "resources" / "sound" / "tone.ogg");
    engine::Content ours(ZF_SOURCE_DIR "/content"), fixture(tmp.dir());
    struct {
        engine::Content& content;
        const char* clip;
    } cases[] = {{ours, "sound/button"}, {fixture, "sound/tone"}};
    for (auto& c : cases) {
        engine::ClipRef clip = c.content.clip(c.clip);
        ASSERT_TRUE(clip) << c.clip;
        const Pcm p = audio::decode_sound(clip->file);
        EXPECT_GT(p.samples.size(), 0u) << c.clip;
        EXPECT_NEAR(p.seconds(), clip->length, 2e-3) << c.clip;
    }
    const Pcm ogg = audio::decode_sound(tmp.dir() / "resources" / "sound" / "tone.ogg");
    EXPECT_EQ(ogg.channels, 2);
    EXPECT_EQ(ogg.sample_rate, 22050);
    EXPECT_NEAR(ogg.seconds(), 0.25f, 2e-3);
}

TEST(AudioOut, SourcesFollowPlayStopVolumeAndGlobalPause) {
    // OpenAL Soft's silent output, so the test needs no sound card.
    setenv("ALSOFT_DRIVERS", "null", 1);
    audio::AudioOut out;
    std::string why;
    if (!out.open(why)) GTEST_SKIP() << "OpenAL has no output here: " << why;

    auto content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    engine::World w(content);
    engine::GameObject& o = w.create("speaker");
    engine::AudioSource& a = o.add_audio();
    a.clip = w.load_clip("sound/button");
    a.loop = true;
    a.volume = 0.5f;
    w.audio().master_volume = 0.5f;
    out.update(w);
    EXPECT_EQ(out.state_of(o.serial()), "none") << "no voice before the first play";

    a.play();
    out.update(w);
    EXPECT_EQ(out.state_of(o.serial()), "playing");
    EXPECT_FLOAT_EQ(out.gain_of(o.serial()), 0.25f);
    EXPECT_FLOAT_EQ(out.pitch_of(o.serial()), 1.0f);
    // The mix's bus and the source's pitch reach the AL source.
    a.bus = engine::AudioBus::music;
    a.pitch = 1.5f;
    w.audio().music_volume = 0.5f;
    w.audio().effects_volume = 0.1f;
    out.update(w);
    EXPECT_FLOAT_EQ(out.gain_of(o.serial()), 0.125f);
    EXPECT_FLOAT_EQ(out.pitch_of(o.serial()), 1.5f);
    w.audio().paused = true;
    out.update(w);
    EXPECT_EQ(out.state_of(o.serial()), "paused");
    w.audio().paused = false;
    out.update(w);
    EXPECT_EQ(out.state_of(o.serial()), "playing");
    a.stop();
    out.update(w);
    EXPECT_EQ(out.state_of(o.serial()), "stopped");
    a.play();
    out.update(w);
    EXPECT_EQ(out.state_of(o.serial()), "playing") << "played again";
    const auto serial = o.serial();
    w.destroy(o);
    w.frame(1.0f / 60);
    out.update(w);
    EXPECT_EQ(out.state_of(serial), "none") << "its voice goes with the object";
}

}  // namespace
#endif
