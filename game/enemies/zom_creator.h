#pragma once
// A spawner class with nothing to do; scenes may carry it without effect.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class zom_creator : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<zom_creator>&) {}
};

}  // namespace game
