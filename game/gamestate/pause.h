#pragma once
// Pauses the level in every frame the Escape key (the phone's back key) is held.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class pause : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<pause>& b);
    void update() override;
};

}  // namespace game
