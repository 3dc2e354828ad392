#pragma once
// Labels that say in words what the HUD and the result panels show: the level's coins as they
// are picked up, "Level 3 cleared", "Coins this level: 40" and the total they bank into
// ("Total: 590"), since the banked-coins slots leave the level's own coins out until it is left.
// Every field is optional; a label left unset is not written.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class panel_labels : public engine::Component {
public:
    engine::TextRef counter;      // the level's coins, as a number
    engine::TextRef title;        // "Level N" followed by `title_suffix`
    std::string title_suffix;     // " cleared", or empty
    engine::TextRef level_coins;  // "Coins this level: C"
    engine::TextRef total;        // "Total: " banked + the level's

    static void reflect(engine::ClassBuilder<panel_labels>& b);
    void update() override;
};

}  // namespace game
