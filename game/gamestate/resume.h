#pragma once
// The resume button: on lift, normal speed, sound back on, the level unpaused.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class resume : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<resume>& b);
    void on_pointer_up() override;
};

}  // namespace game
