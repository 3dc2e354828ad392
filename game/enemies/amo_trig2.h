#pragma once
// An ammunition crate: opens once the player has stayed in its volume until the progress bar
// `loading` has filled from 0 to 1, at 0.05 a physics step, and then sets all four ammunition
// counts to their refill values; leaving early empties the bar.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class amo_trig2 : public engine::Component {
public:
    engine::AnimatorRef ani;  // "pos" 0 closed, 1 open
    engine::ObjRef loading;   // progress bar: x scale 0 closed .. 1 open

    static void reflect(engine::ClassBuilder<amo_trig2>& b);
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace game
