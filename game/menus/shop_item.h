#pragma once
// One button of the shop: an upgrade with its level and the price of the next one, bought with
// the banked coins. Greyed while it cannot be bought (short of coins, or every level bought).
#include <string>

#include "engine/core/registry.h"
#include "engine/scene/component.h"

namespace game {

class shop_item : public engine::Component {
public:
    std::string item;       // an upgrade's name ("dmg_pistol")
    engine::TextRef price;  // its price line; the button's own text is its name and level
    engine::Color ready{0.15f, 0.4f, 0.75f, 0.95f};
    engine::Color greyed{0.3f, 0.3f, 0.32f, 0.8f};

    static void reflect(engine::ClassBuilder<shop_item>& b);
    void start() override;
    void update() override;
    void buy();

private:
    bool known_ = false;
    int index_ = 0;
};

}  // namespace game
