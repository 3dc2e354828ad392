#pragma once
// A door or crate grinds while the player holds its bar moving (filling or draining, a step at a
// time); the jump of the bar being reset or collapsed is no grinding.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class bar_grind : public engine::Component {
public:
    engine::ObjRef bar;      // the progress bar, its x scale read only
    engine::AudioRef voice;  // the looping grind
    float jump = 0.3f;       // a larger change in one frame is a reset, not progress
    float hold = 0.1f;       // seconds the grind outlasts the last step, so steps run together

    static void reflect(engine::ClassBuilder<bar_grind>& b);
    void start() override;
    void update() override;

private:
    float last_ = 0;
    float quiet_ = 0;  // seconds since the bar last moved a step
};

}  // namespace game
