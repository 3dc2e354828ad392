#pragma once
// Heart icons by whole values of the life; a fractional life leaves them as they are.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class life_check : public engine::Component {
public:
    std::vector<engine::ObjRef> heart;  // five icons

    static void reflect(engine::ClassBuilder<life_check>& b);
    void update() override;
};

}  // namespace game
