#pragma once
// A spawner class with nothing to do; scenes may carry it without effect.
#include "engine/component.h"
#include "engine/registry.h"

namespace game {

class zom_creator : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<zom_creator>&) {}
};

}  // namespace game
