#pragma once
// Weapon choice. `gun_num` is the weapon in the soldier's hand: 0 knife, 1 pistol, 2 rifle,
// 3 shotgun, 4 hand bombs.
#include "engine/component.h"
#include "engine/registry.h"

namespace game {

class selectgun : public engine::Component {
public:
    inline static int gun_num = 0;

    static void reflect(engine::ClassBuilder<selectgun>& b);
};

}  // namespace game
