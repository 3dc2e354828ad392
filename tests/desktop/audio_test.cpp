// Sound: decoding clips, and the OpenAL back end following the audio model.
#ifdef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "desktop_fixture.h"
#include "engine/content/clip_length.h"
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
    // Appends the low n bytes of x, lowest first, as WAV stores its numbers: 8000 in four bytes
    // becomes 40 1F 00 00.
    auto le = [](std::vector<unsigned char>& v, std::uint32_t x, int n) {
        for (int i = 0; i < n; ++i) v.push_back((x >> (8 * i)) & 0xFF);
    };
    std::vector<unsigned char> fmt = {'f', 'm', 't', ' '};
    // 16 is the size of the fields that follow in this chunk: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    le(fmt, 16, 4);
    le(fmt, std::uint32_t(format), 2);
    le(fmt, std::uint32_t(channels), 2);
    le(fmt, 8000, 4);
    // Bytes per second, then bytes per frame: 16-bit stereo gives 8000 * 2 * 16 / 8 = 32000 and 4.
    le(fmt, std::uint32_t(8000 * channels * bits / 8), 4);
    le(fmt, std::uint32_t(channels * bits / 8), 2);
    le(fmt, std::uint32_t(bits), 2);
    std::vector<unsigned char> dat = {'d', 'a', 't', 'a'};
    // The size is that of the data as given, with no padding for an odd count, so a case can end
    // in half a sample.
    le(dat, std::uint32_t(data.size()), 4);
    dat.insert(dat.end(), data.begin(), data.end());
    // The RIFF size stays zero, so the cases that decode also show that the decoder does not
    // depend on it.
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    auto& a = fmt_first ? fmt : dat;
    auto& b = fmt_first ? dat : fmt;
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

TEST(AudioClip, DecodesEveryPcmWidthAndFloatToSixteenBits) {
    // Full scale is 32768, so 0.5 must come out as 16384. The float's bytes are copied in machine
    // order, which matches the file's on a little-endian host.
    float half = 0.5f;
    unsigned char f[4];
    std::memcpy(f, &half, 4);
    // Expected values follow from scaling to 16 bits. Unsigned 8-bit is centred on 128, so 255
    // gives 127 * 256 = 32512 and 0 gives -32768. The 24-bit bytes 00 34 12 are 0x123400, whose
    // upper 16 bits are 0x1234. In the last case 10 00 makes 16 and the lone 20 has no partner.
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
            // The message needs both parts: the name passed to decode_wav, with its colon, and the
            // reason for this particular case.
            EXPECT_NE(std::string(e.what()).find("clip.wav: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // The data chunk still declares four bytes after the cut, but two are left in the file.
    auto cut = wav(1, 1, 16, {0, 0, 0, 0});
    cut.resize(cut.size() - 2);
    EXPECT_THROW(decode_wav(cut, "cut.wav"), std::runtime_error) << "a chunk past the end";
    // The signature is right here and the rest is not, so the failure has to come from decoding
    // the stream.
    EXPECT_THROW(audio::decode_ogg({'O', 'g', 'g', 'S', 1, 2, 3}, "x.ogg"), std::runtime_error);
}

TEST(AudioClip, WavAndOggDecodeToTheLengthTheContentGives) {
    // An Ogg Vorbis fixture (0.25 s of stereo tones, 22050 Hz) beside the content's own WAV.
    desktoptest::TempContent tmp{nlohmann::json::object()};
    // The content finds the clip named "sound/tone" under resources/sound, without its extension.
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
        // The length the content gives and the length of the decoded samples are found separately,
        // so they may differ by 2 ms, about 44 frames at 22050 Hz.
        EXPECT_NEAR(p.seconds(), clip->length, 2e-3) << c.clip;
    }
    const Pcm ogg = audio::decode_sound(tmp.dir() / "resources" / "sound" / "tone.ogg");
    EXPECT_EQ(ogg.channels, 2);
    EXPECT_EQ(ogg.sample_rate, 22050);
    EXPECT_NEAR(ogg.seconds(), 0.25f, 2e-3);
}

// The clips content plays looped: an audio source marked "loop" with its clip, or with the
// clips its components load (the music player's two).
std::set<std::string> looped_clips() {
    std::set<std::string> out;
    // A std::function, because the lambda has to call itself by name to go down the tree.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        // The type checks come first because value() throws on anything but an object, and reading
        // a missing key of a const json is undefined.
        if (j.is_object() && j.contains("audio") && j["audio"].is_object() &&
            j["audio"].value("loop", false)) {
            if (j["audio"].contains("clip")) out.insert(j["audio"]["clip"].get<std::string>());
            // Component fields have no fixed name for a clip, so any string value starting with
            // "sound/" counts. The set drops clips found more than once.
            const nlohmann::json comps = j.value("components", nlohmann::json::array());
            for (const auto& c : comps) {
                const nlohmann::json fields = c.value("fields", nlohmann::json::object());
                for (const auto& v : fields)
                    if (v.is_string() && v.get<std::string>().rfind("sound/", 0) == 0)
                        out.insert(v.get<std::string>());
            }
        }
        // Goes on below a matching object too, so looped sources nested inside it are found.
        if (j.is_structured())
            for (const auto& v : j) walk(v);
    };
    for (const auto& e : std::filesystem::recursive_directory_iterator(ZF_SOURCE_DIR "/content"))
        if (e.path().extension() == ".json") {
            std::ifstream f(e.path());
            // With exceptions off, a file that does not parse gives a discarded value, which is
            // neither object nor array, so walk passes over it.
            walk(nlohmann::json::parse(f, nullptr, false));
        }
    return out;
}

// A loop wraps from its last frame to its first: that jump must be of the size of the steps the
// sound itself takes there (the largest between neighbouring frames within 50 ms either side,
// with a quarter to spare for the decoder's rounding), or it clicks. A loop cut mid-wave in a
// quiet passage jumps several times that.
TEST(AudioClip, EveryLoopedClipWrapsWithoutAClick) {
    const std::set<std::string> loops = looped_clips();
    // Without this floor, a scan that found nothing would let the loop below pass with no clip
    // tested.
    EXPECT_GE(loops.size(), 7u) << "five music loops, the engine and the grind";
    engine::Content content(ZF_SOURCE_DIR "/content");
    for (const std::string& name : loops) {
        SCOPED_TRACE(name);
        engine::ClipRef clip = content.clip(name);
        ASSERT_TRUE(clip);
        const Pcm p = audio::decode_sound(clip->file);
        const std::size_t ch = std::size_t(p.channels);
        const std::size_t frames = p.samples.size() / ch;
        const std::size_t near = std::size_t(p.sample_rate / 20);
        // Keeps the two 50 ms windows from overlapping, and keeps the unsigned frames - near below
        // from wrapping round.
        ASSERT_GT(frames, 2 * near);
        for (std::size_t c = 0; c < ch; ++c) {
            // Samples are interleaved, so frame f of channel c is at f * ch + c. Widening to int
            // leaves room for a difference of up to 65535.
            auto at = [&](std::size_t f) { return int(p.samples[f * ch + c]); };
            int local = 0;
            for (std::size_t f = 1; f < near; ++f)
                local = std::max(local, std::abs(at(f) - at(f - 1)));
            for (std::size_t f = frames - near; f < frames; ++f)
                local = std::max(local, std::abs(at(f) - at(f - 1)));
            const int seam = std::abs(at(0) - at(frames - 1));
            // With a largest local step of 400, a seam of up to 500 passes. Each channel is held
            // to its own steps, so a loud one can't hide a click in a quiet one.
            EXPECT_LE(seam, local + local / 4) << "channel " << c;
        }
    }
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
    // Source volume times master volume: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(out.gain_of(o.serial()), 0.25f);
    EXPECT_FLOAT_EQ(out.pitch_of(o.serial()), 1.0f);
    // The mix's bus and the source's pitch reach the AL source.
    a.bus = engine::AudioBus::music;
    a.pitch = 1.5f;
    w.audio().music_volume = 0.5f;
    w.audio().effects_volume = 0.1f;
    out.update(w);
    // 0.5 * 0.5 * 0.5 with the music volume. The effects volume of 0.1 would give 0.025, so a
    // mix-up of the buses shows.
    EXPECT_FLOAT_EQ(out.gain_of(o.serial()), 0.125f);
    EXPECT_FLOAT_EQ(out.pitch_of(o.serial()), 1.5f);
    // An effect far from the camera rolls off only while the scene asks for it.
    a.bus = engine::AudioBus::effects;
    w.audio().effects_volume = 1;
    w.create("camera").add_camera();
    o.set_local_position({0, 0, 32});  // four times the full-gain distance
    out.update(w);
    EXPECT_FLOAT_EQ(out.gain_of(o.serial()), 0.25f);
    // The current frame still counts as within the limit, so the next update rolls off: at four
    // times the full-gain distance the gain falls to a quarter.
    w.audio().spatial_until = w.time().frame;
    out.update(w);
    EXPECT_NEAR(out.gain_of(o.serial()), 0.25f / 4, 1e-4f);
    // Frame -1 is already past, which turns the roll-off off again before the pause is tested.
    w.audio().spatial_until = -1;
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
    // Copied first, because o is a reference to the object being destroyed and must not be read
    // afterwards.
    const auto serial = o.serial();
    w.destroy(o);
    w.frame(1.0f / 60);
    out.update(w);
    EXPECT_EQ(out.state_of(serial), "none") << "its voice goes with the object";
}

TEST(AudioOut, AClipStillArrivingStartsWhenItComesIfStillPlaying) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    audio::AudioOut out;
    std::string why;
    if (!out.open(why)) GTEST_SKIP() << "OpenAL has no output here: " << why;

    // The browser's stand-in: a file the content resolves but that does not decode.
    desktoptest::TempContent tmp{nlohmann::json::object()};
    const auto sound = tmp.dir() / "resources" / "sound";
    std::filesystem::create_directories(sound);
    std::ofstream(sound / "late.ogg", std::ios::binary) << "OggS, not yet";
    std::ofstream(sound / "later.ogg", std::ios::binary) << "OggS, not yet";
    bool arriving = true;
    // The callback captures the flag by reference, so clearing it later changes the answer for
    // both files at once.
    out.set_arriving([&](const std::string&) { return arriving; });

    auto content = std::make_shared<engine::Content>(tmp.dir());
    engine::World w(content);
    engine::GameObject& music = w.create("music");
    engine::AudioSource& a = music.add_audio();
    a.clip = w.load_clip("sound/late");
    a.loop = true;
    engine::GameObject& gone = w.create("stopped meanwhile");
    engine::AudioSource& b = gone.add_audio();
    b.clip = w.load_clip("sound/later");
    b.loop = true;
    ASSERT_TRUE(a.clip && b.clip);
    a.play();
    b.play();
    out.update(w);
    // A second update checks that trying again while the file is on its way logs nothing either.
    out.update(w);
    EXPECT_EQ(out.state_of(music.serial()), "stopped") << "nothing to play yet";
    EXPECT_TRUE(w.log().all_lines().empty()) << "a file on its way is no error";

    // It arrives while the game is paused, after the other source was stopped.
    b.stop();
    // This update lets the output see the stop while the clip is still missing, before the real
    // files land.
    out.update(w);
    for (const char* name : {"late.ogg", "later.ogg"})
        std::filesystem::copy_file(ZF_SOURCE_DIR "/tests/desktop/data/tone.ogg", sound / name,
                                   std::filesystem::copy_options::overwrite_existing);
    // Cleared after both files are in place. The other way round, an update in between could meet
    // an undecodable file that is no longer excused as arriving.
    arriving = false;
    w.audio().paused = true;
    out.update(w);
    // play() is not called again: the source was left playing in the model, and that is enough to
    // start its voice once the clip decodes.
    EXPECT_EQ(out.state_of(music.serial()), "paused") << "started, and held by the pause";
    EXPECT_EQ(out.state_of(gone.serial()), "stopped") << "a source stopped meanwhile stays so";
    w.audio().paused = false;
    out.update(w);
    EXPECT_EQ(out.state_of(music.serial()), "playing");
    EXPECT_TRUE(w.log().all_lines().empty());
}

#ifdef ZF_NODE
TEST(AudioClip, TheBrowsersStandInsGiveTheLengthOfTheRealClip) {
    // The browser packs a stand-in for each music clip and fetches the real one later; the game
    // must read the same length from both, and the stand-in must not pass for a sound.
    namespace fs = std::filesystem;
    desktoptest::TempContent tmp{nlohmann::json::object()};
    std::vector<fs::path> clips = {ZF_SOURCE_DIR "/tests/desktop/data/tone.ogg"};
    // rfind with position 0 tests for a prefix, so this picks the files whose names start with
    // "music".
    for (const auto& e : fs::directory_iterator(ZF_SOURCE_DIR "/content/resources/sound"))
        if (e.path().filename().string().rfind("music", 0) == 0) clips.push_back(e.path());
    // More than the fixture alone, so at least one of the content's own music clips is compared.
    ASSERT_GT(clips.size(), 1u);
    // The script gets the output directory first and then the clips. The single quotes keep paths
    // with spaces whole in the shell.
    std::string cmd = std::string(ZF_NODE) + " " ZF_SOURCE_DIR "/platform/web/late_stubs.mjs '" +
                      tmp.dir().string() + "'";
    for (const auto& c : clips) cmd += " '" + c.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const auto& c : clips) {
        const fs::path stub = tmp.dir() / c.filename();
        EXPECT_LT(fs::file_size(stub), 200u) << stub;
        // A real length is required first, or two failed reads giving the same value would satisfy
        // the equality below.
        EXPECT_GT(engine::clip_length(c), 0.2f) << c;
        EXPECT_EQ(engine::clip_length(stub), engine::clip_length(c)) << c;
        EXPECT_THROW(audio::decode_sound(stub), std::runtime_error) << c;
    }
}
#endif

}  // namespace
#endif
