#pragma once
// A spawner class with nothing to do; scenes may carry it without effect.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class zom_creator : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<zom_creator>&) {}
};

}  // namespace game
