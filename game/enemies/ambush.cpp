/*
 * Keeps a remembered spot and a timer. Each frame of play, update moves the spot and restarts the
 * timer if the player has left the radius, or else lets the timer run until pack spawns a group.
 * Moving restarts the timer alone; waves and released carry on.
 */
#include "game/enemies/ambush.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void ambush::reflect(engine::ClassBuilder<ambush>& b) {
    b.field("zom", &ambush::zom)
        .field("still", &ambush::still)
        .field("radius", &ambush::radius)
        .field("count", &ambush::count)
        .field("grow", &ambush::grow)
        .field("waves_lim", &ambush::waves_lim)
        .field("ring_near", &ambush::ring_near)
        .field("ring_far", &ambush::ring_far)
        .field("area_lo", &ambush::area_lo)
        .field("area_hi", &ambush::area_hi)
        .field("tim", &ambush::tim)
        .field("waves", &ambush::waves)
        .field("released", &ambush::released)
        .min_size("zom", 1);
}

void ambush::update() {
    if (!gameOn::play_runs()) return;
    engine::GameObject* p = world().find(vocab::name::Player);
    if (!p) return;
    const engine::vec3 at = p->position();
    const engine::vec3 off = at - spot_;
    // Only ground distance counts; a change of height is still standing.
    if (!have_spot_ || std::hypot(off.x, off.z) > radius) {
        have_spot_ = true;
        spot_ = at;
        tim = 0;
        return;
    }
    tim += world().dt();
    if (tim > still && (waves_lim == 0 || waves < waves_lim)) {
        tim = 0;
        pack(*p);
        ++waves;
    }
}

void ambush::pack(engine::GameObject& player) {
    engine::Random& r = world().random();
    const engine::vec3 at = player.position();
    const engine::vec3 f = player.forward();
    const float back = std::atan2(-f.x, -f.z);  // the bearing behind the player
    // With count 2 and grow 1 the packs are 2, 3, 4; update raises waves only after this call.
    const int n = count + grow * waves;
    for (int k = 0; k < n; ++k) {
        // Spread over the half circle behind and to the sides.
        const float a = back + r.range(-1.9f, 1.9f);
        const float d = r.range(ring_near, ring_far);
        // The bearing runs from +z, so sine gives x and cosine z; 1.9 radians is about 109 degrees
        // to each side.
        engine::vec3 p = at + engine::vec3(std::sin(a) * d, 0, std::cos(a) * d);
        p.x = std::clamp(p.x, area_lo.x, area_hi.x);
        p.z = std::clamp(p.z, area_lo.z, area_hi.z);
        p.y = area_lo.y;
        const float yaw = std::atan2(at.x - p.x, at.z - p.z);
        // Two templates alternate 0, 1, 0; the minimum size of 1 keeps the modulo from dividing by
        // zero. An empty slot still uses up its turn.
        const engine::Prefab& z = zom[static_cast<std::size_t>(released) % zom.size()];
        ++released;
        if (z) world().spawn(z, p, engine::quat(std::cos(yaw / 2), 0, std::sin(yaw / 2), 0));
    }
}

}  // namespace game

ZF_COMPONENT(game::ambush, "ambush");
