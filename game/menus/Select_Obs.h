#pragma once
// Shows one object of a list, chosen at random when it first runs.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class Select_Obs : public engine::Component {
public:
    std::vector<engine::ObjRef> obj;
    int random_i = 0;
    int i = 0;

    static void reflect(engine::ClassBuilder<Select_Obs>& b);
    void start() override;
    void update() override;
};

}  // namespace game
