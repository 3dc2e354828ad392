#pragma once
// A marker component of the aim marker's look; it has no behaviour.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class targetcol : public engine::Component {
public:
    engine::ObjRef tar_png;

    static void reflect(engine::ClassBuilder<targetcol>& b);
};

}  // namespace game
