#pragma once
// Scrolls its object's texture with the game clock: the offset is a function of the clock, not a
// running sum, so it never drifts and stands still while time is frozen.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class offetroll : public engine::Component {
public:
    float speedx = 0;  // texture widths per second
    float speedy = 0;  // texture heights per second

    static void reflect(engine::ClassBuilder<offetroll>& b);
    void update() override;
};

}  // namespace game
