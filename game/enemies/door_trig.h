#pragma once
// A door that opens the moment the player enters its trigger volume, and then never reacts again.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class door_trig : public engine::Component {
public:
    engine::AnimatorRef ani;  // "pos" 0 closed, 1 open

    static void reflect(engine::ClassBuilder<door_trig>& b);
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
