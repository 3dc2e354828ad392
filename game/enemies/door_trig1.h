#pragma once
// A door that opens once the player has stayed in its volume until the progress bar `loading`
// has run down from 1 to 0, at 0.01 a physics step; leaving early refills the bar.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class door_trig1 : public engine::Component {
public:
    engine::AnimatorRef ani;  // "pos" 0 closed, 1 open
    engine::ObjRef loading;   // progress bar: x scale 1 shut .. 0 open

    static void reflect(engine::ClassBuilder<door_trig1>& b);
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace game
