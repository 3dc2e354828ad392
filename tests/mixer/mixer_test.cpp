#include "platform/mixer/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using audio::MixBuses;
using audio::Mixer;
using audio::MixSource;

constexpr float kFrame = 1.0f / 60.0f;

MixSource effect(std::uint64_t id, std::string clip, float x, float peak = 1) {
    MixSource s;
    s.id = id;
    s.clip = std::move(clip);
    s.positional = true;
    s.position = {x, 0, 0};
    s.peak = peak;
    return s;
}

TEST(Mixer, RollOffIsFullNearSilentFarAndFallsBetween) {
    const audio::MixRules r;
    struct Case {
        float d, lo, hi;
    } cases[] = {{0, 1, 1},     {r.near, 1, 1},     {2 * r.near, 0.49f, 0.51f},
                 {r.far, 0, 0}, {10 * r.far, 0, 0}, {NAN, 1, 1}};
    for (const Case& c : cases) {
        const float g = audio::rolloff_gain(c.d, r);
        EXPECT_GE(g, c.lo) << c.d;
        EXPECT_LE(g, c.hi) << c.d;
    }
    float last = 1;
    for (float d = 0; d < r.far + 1; d += 0.25f) {
        const float g = audio::rolloff_gain(d, r);
        EXPECT_LE(g, last) << d;  // never louder further away, also through the fade
        last = g;
    }
}

// 64 voices entering a frame at a time, every one a full-scale square wave in phase with the
// others: the worst the samples can line up. The rendered sum must never pass full scale, and
// once the crowd is gone a single voice gets its own gain back.
TEST(Mixer, LimiterKeepsSixtyFourVoicesBelowFullScale) {
    Mixer m;
    std::vector<MixSource> all;
    for (int i = 0; i < 64; ++i) all.push_back(effect(i, "groan" + std::to_string(i), 1, 0.9f));
    float worst = 0;
    for (int frame = 1; frame <= 64 + 30; ++frame) {
        const std::size_t n = std::min<std::size_t>(frame, all.size());
        const std::vector<float> g = m.mix({all.data(), n}, {0, 0, 0}, {}, kFrame);
        for (int sample = 0; sample < 735; ++sample) {  // one frame at 44.1 kHz
            const float wave = (sample / 50) % 2 ? 1.0f : -1.0f;
            float sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += g[i] * all[i].peak * wave;
            worst = std::max(worst, std::abs(sum));
        }
    }
    EXPECT_LE(worst, 1.0f);
    EXPECT_GT(worst, 0.9f);  // limited, not silenced

    std::vector<float> g;
    for (int frame = 0; frame < 180; ++frame) g = m.mix({all.data(), 1}, {0, 0, 0}, {}, kFrame);
    EXPECT_FLOAT_EQ(g[0], 1.0f);
}

// A blast lowers the music, and only the music, for its own length, then lets it back up; a
// request from the game (the second-chance offer) does the same.
TEST(Mixer, MusicDucksForTheBlastsLength) {
    for (const bool requested : {false, true}) {
        SCOPED_TRACE(requested ? "requested" : "blast");
        Mixer m;
        const audio::MixRules& r = m.rules();
        MixSource music;
        music.id = 1;
        music.music = true;
        music.clip = "music2";
        music.peak = 0.5f;
        MixSource blast = effect(2, "blast", 3, 0.5f);
        blast.ducks = true;
        blast.length = 1.7f;
        const MixBuses buses{1, 0.8f, 1};

        std::vector<float> g = m.mix(std::vector{music}, {0, 0, 0}, buses, kFrame);
        EXPECT_FLOAT_EQ(g[0], 0.8f);
        if (requested) m.duck(1.7f);
        blast.started = !requested;
        float t = 0;
        for (; t < 1.7f + r.duck_fade + 0.1f; t += kFrame) {
            std::vector<MixSource> now{music};
            if (!requested) now.push_back(blast);
            g = m.mix(now, {0, 0, 0}, buses, kFrame);
            blast.started = false;
            if (t > r.duck_fade && t < 1.7f - kFrame) {
                EXPECT_NEAR(g[0], 0.8f * r.duck_gain, 1e-4f) << t;
            }
            if (t < 1.7f - kFrame) {
                EXPECT_LT(g[0], 0.8f) << t;
            }
            if (!requested) {
                EXPECT_FLOAT_EQ(g[1], 1.0f) << t;  // the blast itself stays whole
            }
        }
        EXPECT_FLOAT_EQ(g[0], 0.8f) << t;
    }
}

TEST(Mixer, BusesScaleTheirOwnSourcesOnly) {
    Mixer m;
    MixSource music;
    music.music = true;
    music.volume = 0.6f;
    music.peak = 0.1f;
    MixSource ui;  // not positional: no roll-off however far the listener is
    ui.clip = "tap";
    ui.peak = 0.1f;
    const std::vector<float> g =
        m.mix(std::vector{music, ui}, {500, 0, 0}, MixBuses{0.5f, 0.5f, 0.25f}, kFrame);
    EXPECT_FLOAT_EQ(g[0], 0.6f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(g[1], 0.5f * 0.25f);
}

// Ten sources of one clip: the four nearest sound, whatever order they come in; when one walks
// in from the back it takes the place of the furthest.
TEST(Mixer, VoiceCapKeepsTheNearest) {
    Mixer m;
    const float xs[] = {30, 2, 25, 9, 4, 40, 12, 6, 33, 20};
    std::vector<MixSource> s;
    for (int i = 0; i < 10; ++i) s.push_back(effect(i, "groan1", xs[i], 0.01f));
    s.push_back(effect(99, "other", 45, 0.01f));  // another clip is not capped by these
    auto sounding = [&] {
        std::vector<float> g = m.mix(s, {0, 0, 0}, {}, kFrame);
        std::vector<std::uint64_t> ids;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (g[i] > 0) ids.push_back(s[i].id);
        return ids;
    };
    EXPECT_EQ(sounding(), (std::vector<std::uint64_t>{1, 3, 4, 7, 99}));
    s[5].position.x = 1;  // id 5 comes nearest; id 3 at 9 m is now the fifth
    EXPECT_EQ(sounding(), (std::vector<std::uint64_t>{1, 4, 5, 7, 99}));
}

}  // namespace
