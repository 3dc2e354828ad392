#pragma once
// The play panel's line of what the shop bought that applies now: the weapon in hand's damage,
// fire rate and ammunition, armour and life, and the difficulty when it is not normal. Empty with
// nothing bought.
#include <string>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/store/store.h"

namespace game {

class upgrade_hud : public engine::Component {
public:
    engine::TextRef label;

    static void reflect(engine::ClassBuilder<upgrade_hud>& b);
    void update() override;

    static std::string line(const engine::Store& s, int weapon);
};

}  // namespace game
