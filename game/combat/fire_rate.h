#pragma once
// The shop's fire rate: the firing animation of the weapon in hand plays faster, so its shot
// events (and the shots) come sooner. Sits on the object with the soldier's animator. With nothing
// bought it never touches the animator.
#include "engine/core/registry.h"
#include "engine/scene/component.h"

namespace game {

class fire_rate : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<fire_rate>&) {}
    void update() override;

private:
    bool sped_ = false;  // this component changed the playback speed
};

}  // namespace game
