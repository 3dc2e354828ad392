/*
 * Starts and stops a looping sound from frame-to-frame changes in a bar's x scale, with a short
 * hold that bridges the gaps between steps.
 */
#include "game/audio/bar_grind.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace game {

void bar_grind::reflect(engine::ClassBuilder<bar_grind>& b) {
    b.field("bar", &bar_grind::bar)
        .field("voice", &bar_grind::voice)
        .field("jump", &bar_grind::jump)
        .field("hold", &bar_grind::hold);
}

void bar_grind::start() {
    // Without this, a bar resting at 0.2 would look like a step of 0.2 from zero, under the
    // default jump of 0.3, and grind at once.
    if (engine::GameObject* b = bar.get()) last_ = b->local_scale().x;
    quiet_ = hold;
}

void bar_grind::update() {
    engine::GameObject* b = bar.get();
    engine::GameObject* v = voice.get();
    engine::AudioSource* a = v ? v->audio() : nullptr;
    if (!b || !a) return;
    const float x = b->local_scale().x;
    const float step = std::abs(x - last_);
    last_ = x;
    if (step > 0 && step < jump)
        quiet_ = 0;
    else
        quiet_ += world().dt();
    const bool grinding = quiet_ < hold;
    if (grinding && !a->playing()) a->play();
    if (!grinding && a->playing()) a->stop();
}

}  // namespace game

ZF_COMPONENT(game::bar_grind, "bar_grind");
