#pragma once
// Scrolls the map with a virtual stick, 10 units a second at full deflection, within bounds.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "game/gamestate/vocabulary.h"

namespace game {

class mapscroll : public engine::Component {
public:
    float xa = 8;   // x stays within -xa..xa
    float ya = 14;  // y stays within -ya..ya
    std::string joyx = vocab::stick::JoyX;
    std::string joyy = vocab::stick::JoyY;
    float joy_x = 0, joy_y = 0;

    static void reflect(engine::ClassBuilder<mapscroll>& b);
    void update() override;
};

}  // namespace game
