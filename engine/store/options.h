#pragma once
// The player's settings, kept in the store under keys of their own. Every key reads 0 when never
// written, and 0 is the game as it plays out of the box, so a fresh install (or a test's fresh
// store) sees no setting at all.
//
//   opt_music_down, opt_effects_down  int 0..10   tenths taken off the music / effects bus
//   opt_look                          int -5..10  look stick turn: 1 + n/10 times
//   opt_stick_size                    int -3..5   on-screen sticks: 1 + n/10 times their size
//   opt_stick_fade                    int 0..7    on-screen sticks and FIRE: 1 - n/10 of their
//   opacity opt_left                          int 0/1     left-handed: sticks and FIRE mirrored
//   opt_no_vibrate                    int 0/1     no vibration pulses
//   opt_aim                           int 0..2    aim assist: 0 where the input is touch, 1 on, 2
//   off opt_quality                       int 0..3    render scale: 0 auto (adaptive), 1 low, 2
//   medium, 3 high opt_shadows_off, opt_fx_low       int 0/1     no shadow map / fewer effects
//   opt_lang                          int 0..2    language: English, Spanish, German
//   opt_welcome                       int 0/1     the first level's hints have been seen
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/store/store.h"

namespace engine::options {

namespace key {
inline constexpr const char* music_down = "opt_music_down";
inline constexpr const char* effects_down = "opt_effects_down";
inline constexpr const char* look = "opt_look";
inline constexpr const char* stick_size = "opt_stick_size";
inline constexpr const char* stick_fade = "opt_stick_fade";
inline constexpr const char* left = "opt_left";
inline constexpr const char* no_vibrate = "opt_no_vibrate";
inline constexpr const char* aim = "opt_aim";
inline constexpr const char* quality = "opt_quality";
inline constexpr const char* shadows_off = "opt_shadows_off";
inline constexpr const char* fx_low = "opt_fx_low";
inline constexpr const char* lang = "opt_lang";
inline constexpr const char* welcome = "opt_welcome";
}  // namespace key

// A stored setting's range: what the settings screen steps through. Values outside it (not
// written by this game) read as the nearest end.
struct Range {
    const char* key;
    std::int32_t lo, hi;
};
inline constexpr Range kRanges[] = {
    {key::music_down, 0, 10}, {key::effects_down, 0, 10}, {key::look, -5, 10},
    {key::stick_size, -3, 5}, {key::stick_fade, 0, 7},    {key::left, 0, 1},
    {key::no_vibrate, 0, 1},  {key::aim, 0, 2},           {key::quality, 0, 3},
    {key::shadows_off, 0, 1}, {key::fx_low, 0, 1},        {key::lang, 0, 2},
};

inline const Range* range_of(const char* k) {
    for (const Range& r : kRanges)
        if (std::string_view(r.key) == k) return &r;
    return nullptr;
}

inline std::int32_t read(const Store& s, const char* k) {
    const std::int32_t v = s.get_int(k);
    const Range* r = range_of(k);
    return r ? std::clamp(v, r->lo, r->hi) : v;
}

enum class Aim { Auto = 0, On = 1, Off = 2 };

// The settings as the game applies them.
struct Applied {
    float music_volume = 1, effects_volume = 1;
    float look_gain = 1;
    float stick_scale = 1, stick_alpha = 1;
    bool left_handed = false;
    bool vibrate = true;
    Aim aim = Aim::Auto;
    int quality = 0;
    bool shadows = true, full_effects = true;
    int language = 0;
};

inline Applied applied(const Store& s) {
    Applied a;
    a.music_volume = float(10 - read(s, key::music_down)) / 10.0f;
    a.effects_volume = float(10 - read(s, key::effects_down)) / 10.0f;
    a.look_gain = 1.0f + float(read(s, key::look)) / 10.0f;
    a.stick_scale = 1.0f + float(read(s, key::stick_size)) / 10.0f;
    a.stick_alpha = 1.0f - float(read(s, key::stick_fade)) / 10.0f;
    a.left_handed = read(s, key::left) != 0;
    a.vibrate = read(s, key::no_vibrate) == 0;
    a.aim = Aim(read(s, key::aim));
    a.quality = read(s, key::quality);
    a.shadows = read(s, key::shadows_off) == 0;
    a.full_effects = read(s, key::fx_low) == 0;
    a.language = read(s, key::lang);
    return a;
}

// applied(s), read again only when the store has changed since the last call: the frame reads
// the settings every frame, a player changes them now and then.
class AppliedCache {
public:
    const Applied& get(const Store& s) const {
        if (s.revision() != revision_) {
            applied_ = applied(s);
            revision_ = s.revision();
        }
        return applied_;
    }

private:
    mutable Applied applied_;
    mutable std::uint64_t revision_ = 0;  // no store has revision 0
};

}  // namespace engine::options
