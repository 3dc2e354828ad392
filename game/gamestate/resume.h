#pragma once
// The resume button: on lift, normal speed, sound back on, the level unpaused.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class resume : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<resume>& b);
    void on_pointer_up() override;
};

}  // namespace game
