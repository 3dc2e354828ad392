#pragma once
// The fat zombie: harder to kill, slowly worn down by a blast it stands in.
#include "game/enemies/zombie.h"

namespace game {

class enemy_fat : public zombie {
public:
    enemy_fat();
    static void reflect(engine::ClassBuilder<enemy_fat>& b) { reflect_fields(b); }
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;
};

}  // namespace game
