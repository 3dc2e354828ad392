#pragma once
// Placed in a level: its sounds roll off with their distance to the camera while it runs.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class sound_space : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<sound_space>& b);
    void update() override;
};

}  // namespace game
