#pragma once
// Shows the finish marker once no zombie named "enemy" is left (checked while play runs).
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class finishpos : public engine::Component {
public:
    engine::ObjRef finish_pos;  // the marker
    engine::ObjRef enemy;       // the object named "enemy" this frame

    static void reflect(engine::ClassBuilder<finishpos>& b);
    void update() override;
};

}  // namespace game
