#pragma once
// A marker component of the aim marker's look; it has no behaviour.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class targetcol : public engine::Component {
public:
    engine::ObjRef tar_png;

    static void reflect(engine::ClassBuilder<targetcol>& b);
};

}  // namespace game
