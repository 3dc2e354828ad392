/*
 * Each frame maps the body's ground speed to a target pitch and moves the voice's pitch part of
 * the way there. Without a body the speed counts as 0, so the pitch settles at idle.
 */
#include "game/audio/engine_pitch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace game {

void engine_pitch::reflect(engine::ClassBuilder<engine_pitch>& b) {
    b.field("voice", &engine_pitch::voice)
        .field("idle", &engine_pitch::idle)
        .field("top", &engine_pitch::top)
        .field("top_speed", &engine_pitch::top_speed)
        .field("smooth", &engine_pitch::smooth);
}

float engine_pitch::pitch_for(float speed) const {
    // With the defaults, 7.5 gives k = 0.5 and a pitch of 1.3. A NaN would pass through clamp,
    // hence the finite check.
    const float k = top_speed > 0 && std::isfinite(speed)
                        ? std::clamp(std::abs(speed) / top_speed, 0.0f, 1.0f)
                        : 0.0f;
    return idle + (top - idle) * k;
}

void engine_pitch::update() {
    engine::GameObject* v = voice.get();
    engine::AudioSource* a = v ? v->audio() : nullptr;
    if (!a) return;
    const engine::Body* body = object().body();
    // Along the ground only: a fall or a bump does not rev the engine.
    const engine::vec3 vel = body ? body->velocity() : engine::vec3(0);
    const float target = pitch_for(std::hypot(vel.x, vel.z));
    const float dt = world().dt();
    // A 0.02 s frame closes a fifth of the gap; the clamp keeps a long frame from overshooting.
    const float k = smooth > 0 ? std::clamp(dt / smooth, 0.0f, 1.0f) : 1.0f;
    a->pitch += (target - a->pitch) * k;
}

}  // namespace game

ZF_COMPONENT(game::engine_pitch, "engine_pitch");
