/*
 * Declares a zombie kind that adds only its own traits and its reaction to hits.
 */
#pragma once
// The ordinary zombie.
#include "game/enemies/zombie.h"

namespace game {

class enemy_2 : public zombie {
public:
    enemy_2();
    static void reflect(engine::ClassBuilder<enemy_2>& b) { reflect_fields(b); }
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
