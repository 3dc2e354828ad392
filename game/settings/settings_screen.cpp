/*
 * Shows the stored options as text and changes them one step at a time. The button operations all
 * go through step, which writes to the world's store; update reads the store again each frame and
 * rewrites the texts, so the two share no state but the store itself. A new row needs its text in
 * update at the same index as its entry in values.
 */
#include "game/settings/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "engine/store/options.h"
#include "game/gamestate/button_sound.h"

namespace game {

namespace opt = engine::options;

void settings_screen::reflect(engine::ClassBuilder<settings_screen>& b) {
    b.field("values", &settings_screen::values)
        .op("music_less", &settings_screen::music_less)
        .op("music_more", &settings_screen::music_more)
        .op("effects_less", &settings_screen::effects_less)
        .op("effects_more", &settings_screen::effects_more)
        .op("look_less", &settings_screen::look_less)
        .op("look_more", &settings_screen::look_more)
        .op("size_less", &settings_screen::size_less)
        .op("size_more", &settings_screen::size_more)
        .op("opacity_less", &settings_screen::opacity_less)
        .op("opacity_more", &settings_screen::opacity_more)
        .op("left_toggle", &settings_screen::left_toggle)
        .op("vibrate_toggle", &settings_screen::vibrate_toggle)
        .op("aim_next", &settings_screen::aim_next)
        .op("quality_next", &settings_screen::quality_next)
        .op("shadows_toggle", &settings_screen::shadows_toggle)
        .op("fx_toggle", &settings_screen::fx_toggle)
        .op("lang_next", &settings_screen::lang_next);
}

namespace {

std::string percent(float v) {
    char buf[16];
    // Rounds to the nearest whole percent: 0.256 shows as 26%, where a plain cast would give 25%.
    std::snprintf(buf, sizeof buf, "%d%%", int(std::lround(v * 100)));
    return buf;
}

const char* on_off(bool on) {
    return on ? "On" : "Off";
}

}  // namespace

void settings_screen::update() {
    // Reading everything afresh means that step has nothing to refresh, and that a change made
    // elsewhere in the store shows here too.
    const opt::Applied a = opt::applied(world().store());
    // These tables are indexed directly by the option's value, so their order must follow those
    // values, and each value an option can take needs a label.
    static const char* const aim[] = {"Touch only", "On", "Off"};
    static const char* const quality[] = {"Auto", "Low", "Medium", "High"};
    static const char* const lang[] = {"English", "Español", "Deutsch"};
    // The position here decides which entry of values gets the text, so inserting one in the
    // middle shifts every row after it.
    const std::string texts[] = {percent(a.music_volume),
                                 percent(a.effects_volume),
                                 percent(a.look_gain),
                                 percent(a.stick_scale),
                                 percent(a.stick_alpha),
                                 on_off(a.left_handed),
                                 on_off(a.vibrate),
                                 aim[int(a.aim)],
                                 quality[a.quality],
                                 on_off(a.shadows),
                                 a.full_effects ? "Full" : "Reduced",
                                 lang[a.language]};
    // Stops at the shorter of the two lists, so a scene may list fewer texts; a reference that is
    // not set leaves its row out without moving the others.
    for (std::size_t i = 0; i < values.size() && i < std::size(texts); ++i)
        if (engine::GameObject* o = values[i].get()) engine::set_text(*o, texts[i]);
}

// One step of a stored setting, kept inside its range (or round from one end to the other).
void settings_screen::step(const char* key, int by, bool wrap) {
    engine::Store& s = world().store();
    const opt::Range* r = opt::range_of(key);
    // A key without a known range is left alone, and no click is heard.
    if (!r) return;
    int v = opt::read(s, key) + by;
    // With a range of 0 to 3, one step up from 3 gives 4, which wraps to 0 or is clamped back to
    // 3.
    if (wrap)
        v = v > r->hi ? r->lo : v < r->lo ? r->hi : v;
    else
        v = std::clamp(v, int(r->lo), int(r->hi));
    // Reached even when clamping left the value as it was, so a press at the end of a range still
    // clicks.
    s.set_int(key, v);
    play_button_sound(object());
}

// The volume keys count tenths taken off, so "more" steps them down.
void settings_screen::music_less() {
    step(opt::key::music_down, 1);
}
void settings_screen::music_more() {
    step(opt::key::music_down, -1);
}
void settings_screen::effects_less() {
    step(opt::key::effects_down, 1);
}
void settings_screen::effects_more() {
    step(opt::key::effects_down, -1);
}
void settings_screen::look_less() {
    step(opt::key::look, -1);
}
void settings_screen::look_more() {
    step(opt::key::look, 1);
}
void settings_screen::size_less() {
    step(opt::key::stick_size, -1);
}
void settings_screen::size_more() {
    step(opt::key::stick_size, 1);
}
// This key runs backwards as the volume keys do: it counts the fade, so less opacity is a step up.
void settings_screen::opacity_less() {
    step(opt::key::stick_fade, 1);
}
void settings_screen::opacity_more() {
    step(opt::key::stick_fade, -1);
}
// A toggle is a step with wrap over a range of two values: with 0 and 1, stepping up from 1
// overshoots and lands on 0. It works the same for keys that store the opposite of what the row
// shows.
void settings_screen::left_toggle() {
    step(opt::key::left, 1, true);
}
void settings_screen::vibrate_toggle() {
    step(opt::key::no_vibrate, 1, true);
}
// There is no button for the other direction, so wrapping is the way back to an earlier choice.
void settings_screen::aim_next() {
    step(opt::key::aim, 1, true);
}
void settings_screen::quality_next() {
    step(opt::key::quality, 1, true);
}
void settings_screen::shadows_toggle() {
    step(opt::key::shadows_off, 1, true);
}
void settings_screen::fx_toggle() {
    step(opt::key::fx_low, 1, true);
}
void settings_screen::lang_next() {
    step(opt::key::lang, 1, true);
}

}  // namespace game

ZF_COMPONENT(game::settings_screen, "settings_screen");
