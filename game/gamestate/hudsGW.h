#pragma once
// The win panel: the won level, the next level and the banked coins (the level's own coins are
// banked only when the level is left).
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class hudsGW : public engine::Component {
public:
    std::vector<engine::TextRef> txt;  // 1: won level, 2: next level, 3: banked coins (0 unused)
    int nextlevel = 0;                 // level + 1, taken when the win panel first shows

    static void reflect(engine::ClassBuilder<hudsGW>& b);
    void start() override;
    void update() override;
};

}  // namespace game
