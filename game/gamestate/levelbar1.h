#pragma once
// The sub-level bar: twice the sub-level, taken when it first runs.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class levelbar1 : public engine::Component {
public:
    engine::ObjRef level_bar;
    int sublev = 0;

    static void reflect(engine::ClassBuilder<levelbar1>& b);
    void start() override;
    void update() override;
};

}  // namespace game
