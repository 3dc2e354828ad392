#pragma once
// The game-over panel's banked-coins label.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class hudsGO : public engine::Component {
public:
    std::vector<engine::TextRef> txt;  // 1: banked coins (0 unused)

    static void reflect(engine::ClassBuilder<hudsGO>& b);
    void update() override;
};

}  // namespace game
