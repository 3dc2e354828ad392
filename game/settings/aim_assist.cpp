/*
 * Turns the player's pivot a little each frame toward an enemy while shots are being fired. update
 * checks the shared firing and play flags, finds the aim and pivot children by name, lets pick
 * choose a target and rotates the pivot by part of the remaining angle. Angles are yaw in degrees,
 * so a difference in height does not change them.
 */
#include "game/settings/aim_assist.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"
#include "engine/store/options.h"
#include "game/combat/ray_hit.h"
#include "game/combat/shooton.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {

// 0 degrees looks along +z and 90 along +x, since x is the first argument to atan2.
float yaw_of(engine::vec3 d) {
    return glm::degrees(std::atan2(d.x, d.z));
}

// Gives a yaw difference the short way round: 170 - (-170) = 340 becomes -20.
float wrap(float deg) {
    while (deg > 180) deg -= 360;
    while (deg < -180) deg += 360;
    return deg;
}

bool within(const engine::GameObject* o, const engine::GameObject& root) {
    // Starts at the object itself, so a hit on the enemy or on a child at any depth counts.
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

}  // namespace

void aim_assist::reflect(engine::ClassBuilder<aim_assist>& b) {
    b.field("cone", &aim_assist::cone)
        .field("ease", &aim_assist::ease)
        .field("top_speed", &aim_assist::top_speed)
        .field("pivot", &aim_assist::pivot)
        .field("aim", &aim_assist::aim);
}

bool aim_assist::enabled() const {
    using engine::options::Aim;
    switch (world().options().aim) {
        case Aim::On:
            return true;
        case Aim::Off:
            return false;
        case Aim::Auto:
            break;
    }
    return world().input().touch();
}

engine::GameObject* aim_assist::pick(const engine::GameObject& from) const {
    const engine::vec3 origin = from.position();
    const float facing = yaw_of(from.forward());
    engine::GameObject* best = nullptr;
    // Doubles as the cone limit and the smallest angle found so far.
    float best_off = cone;
    for (auto& sp : world().objects()) {
        engine::GameObject& z = *sp;
        if (z.removed() || !z.active() || z.name() != vocab::name::enemy) continue;
        engine::vec3 to = z.position() - origin;
        to.y = 0;
        const float dist = glm::length(to);
        // The lower bound keeps the division by dist below away from zero.
        if (dist < 1e-3f || dist > ray_hit::shoot_range) continue;
        const float off = std::fabs(wrap(yaw_of(to) - facing));
        if (off > best_off) continue;
        // In sight: the first thing a level ray toward it meets is the zombie itself.
        auto hit = world().physics().raycast(origin, to / dist, dist + 0.5f);
        if (!hit || !within(hit->object, z)) continue;
        best = &z;
        best_off = off;
    }
    return best;
}

void aim_assist::update() {
    if (!shooton::shootOOn || !gameOn::play_runs() || !enabled()) return;
    engine::GameObject* player = world().find(vocab::name::Player);
    if (!player) return;
    engine::GameObject* from = player->find_child(aim);
    engine::GameObject* turn = player->find_child(pivot);
    if (!from || !turn) return;
    engine::GameObject* z = pick(*from);
    if (!z) return;
    const float err = wrap(yaw_of(z->position() - from->position()) - yaw_of(from->forward()));
    const float dt = world().dt();
    const float most = top_speed * dt;
    // With ease 6, a dt of 0.02 and an error of 10 degrees this turns 1.2, under the cap of 2.4.
    // The share stops at 1 so that a long frame cannot overshoot.
    const float by = std::clamp(err * std::min(1.0f, ease * dt), -most, most);
    if (by != 0) turn->rotate({0, by, 0}, engine::Space::World);
}

}  // namespace game

ZF_COMPONENT(game::aim_assist, "aim_assist");
