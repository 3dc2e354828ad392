/*
 * Uses `timA` as a timeline in frames: a spawn at 1, a rewind at 15 if more are owed, self-removal
 * at 20. The count pauses, without resetting, while the player is away or play is stopped.
 */
#include "game/enemies/create_zombie.h"

#include <glm/geometric.hpp>

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kWakeRange = 25;
}

void create_zombie::reflect(engine::ClassBuilder<create_zombie>& b) {
    b.field("timA", &create_zombie::timA)
        .field("zom", &create_zombie::zom)
        .field("player", &create_zombie::player)
        .field("dist", &create_zombie::dist)
        .field("i", &create_zombie::i)
        .field("zom_count", &create_zombie::zom_count)
        .field("zom_lim", &create_zombie::zom_lim)
        .min_size("zom", 1);
}

void create_zombie::start() {
    i = world().random().range(0, static_cast<int>(zom.size()));
}

void create_zombie::update() {
    if (!gameOn::play_runs()) return;
    engine::GameObject* p = world().find(vocab::name::Player);
    player = p ? p->ref() : engine::ObjRef();
    if (!p) return;
    engine::GameObject& me = object();
    dist = glm::distance(me.position(), p->position());
    if (dist >= kWakeRange) return;
    if (timA < 20) timA += 1;
    if (timA == 1) {
        // An index outside the list or an empty template spawns nothing, yet the count below still
        // rises, so the timeline can finish.
        if (i >= 0 && i < static_cast<int>(zom.size()) && zom[i])
            world().spawn(zom[i], me.position(), me.rotation());
        ++zom_count;
    }
    // With `zom_lim` 2, counted frame 15 rewinds to 0, frame 16 spawns the second, and the count
    // then runs on to 20 at frame 35.
    if (timA == 15 && zom_count < zom_lim) timA = 0;
    if (timA >= 20) world().destroy(me);
}

}  // namespace game

ZF_COMPONENT(game::create_zombie, "create_zombie");
