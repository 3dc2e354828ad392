#pragma once
// The play HUD: level number, second-chance countdown and the life bar.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class huds : public engine::Component {
public:
    std::vector<engine::TextRef> txt;  // 1: level label, 2: countdown label (0 unused)
    engine::ObjRef lifebar;            // local x scale is the life

    static void reflect(engine::ClassBuilder<huds>& b);
    void update() override;
};

}  // namespace game
