#pragma once
// Removes its object `tim` seconds after it starts (the two-second sibling of autodest).
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class aotudestroy : public engine::Component {
public:
    float tim = 2;  // seconds of life, fixed when the component starts

    static void reflect(engine::ClassBuilder<aotudestroy>& b);
    void start() override;
};

}  // namespace game
