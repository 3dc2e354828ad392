#pragma once
// A marker class with no fields and no behaviour; scenes may carry it.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class l_pos : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<l_pos>& b);
};

}  // namespace game
