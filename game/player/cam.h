#pragma once
// Leveller: keeps `pos` at its world pitch with yaw and roll zeroed, every frame.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class cam : public engine::Component {
public:
    engine::ObjRef lookat;
    engine::ObjRef pos;  // the object kept level

    static void reflect(engine::ClassBuilder<cam>& b);
    void update() override;
};

}  // namespace game
