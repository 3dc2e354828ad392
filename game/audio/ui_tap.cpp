/*
 * Plays its clip either on a press or on a change of a stored float. An empty key selects presses,
 * and a set key makes presses silent.
 */
#include "game/audio/ui_tap.h"

#include "engine/core/registry.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace game {

void ui_tap::reflect(engine::ClassBuilder<ui_tap>& b) {
    b.field("clip", &ui_tap::clip).field("key", &ui_tap::key).field("volume", &ui_tap::volume);
}

void ui_tap::start() {
    // Takes the stored value as the baseline, so the first update does not tap for a value that
    // was there before.
    if (!key.empty()) last_ = world().store().get_float(key);
}

void ui_tap::tap() {
    if (!clip) return;
    engine::AudioSource& a = object().add_audio();
    a.clip = clip;
    a.volume = volume;
    a.play();
}

void ui_tap::update() {
    if (key.empty()) return;
    const float v = world().store().get_float(key);
    if (v != last_) tap();
    last_ = v;
}

void ui_tap::on_pointer_down() {
    if (key.empty()) tap();
}

}  // namespace game

ZF_COMPONENT(game::ui_tap, "ui_tap");
