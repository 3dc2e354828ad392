#pragma once
// Firing from animation events. `shootOOn` is the firing flag: the soldier shows its firing stance
// and the firing animations run while it is set.
#include "engine/component.h"
#include "engine/registry.h"

namespace game {

class shooton : public engine::Component {
public:
    inline static bool shootOOn = false;

    static void reflect(engine::ClassBuilder<shooton>& b);
};

}  // namespace game
