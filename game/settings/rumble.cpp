/*
 * Finds events by comparing this frame's life, enemy count and nearby blast count with those kept
 * from the frame before. start takes the first readings and update asks the world for a pulse when
 * a value has moved the right way.
 */
#include "game/settings/rumble.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "engine/store/options.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void rumble::reflect(engine::ClassBuilder<rumble>& b) {
    b.field("blow_ms", &rumble::blow_ms)
        .field("blast_ms", &rumble::blast_ms)
        .field("last_ms", &rumble::last_ms)
        .field("blast_reach", &rumble::blast_reach);
}

// Without these first readings, a level begun with life below the default of 1 would pulse as if a
// blow had landed.
void rumble::start() {
    life_ = gameOn::life;
    enemies_ = world().count(vocab::name::enemy);
}

void rumble::update() {
    engine::World& w = world();
    const bool on = w.options().vibrate;
    const float life = gameOn::life;
    const std::size_t enemies = w.count(vocab::name::enemy);
    // Blasts near the player that were not there last frame.
    std::size_t blasts = 0;
    if (engine::GameObject* p = w.find(vocab::name::Player))
        for (auto& sp : w.objects()) {
            const engine::GameObject& o = *sp;
            if (o.removed() || !o.active()) continue;
            for (const char* n : kBlasts)
                if (o.name() == n && glm::distance(o.position(), p->position()) <= blast_reach)
                    ++blasts;
        }
    if (on && gameOn::gameon) {
        if (life < life_) w.vibrate(blow_ms);
        // Only a rise counts, so a blast that stays for many frames pulses once.
        if (blasts > blasts_) w.vibrate(blast_ms);
        if (enemies == 0 && enemies_ > 0) w.vibrate(last_ms);
    }
    // Kept even when vibration is off or the game is not on, so switching it on later does not
    // pulse for old changes.
    life_ = life;
    enemies_ = enemies;
    blasts_ = blasts;
}

}  // namespace game

ZF_COMPONENT(game::rumble, "rumble");
