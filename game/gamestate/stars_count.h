#pragma once
// Star icons on the result panels, shown once the level is no longer live.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class stars_count : public engine::Component {
public:
    inline static int star_i = 0;  // stars to show, 0 to 3; nothing writes it yet

    std::vector<engine::ObjRef> stars;  // three icons

    static void reflect(engine::ClassBuilder<stars_count>& b);
    void update() override;
};

}  // namespace game
