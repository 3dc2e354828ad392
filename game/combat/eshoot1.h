#pragma once
// A keyboard emitter: while the level is live and started and the space bar is held, it fires
// its `bullet` template every half second. Releasing the key keeps the gathered time.
#include "engine/core/reflect.h"
#include "engine/core/resources.h"
#include "engine/scene/component.h"

namespace game {

class eshoot1 : public engine::Component {
public:
    float timA = 0;  // seconds since the last bullet
    engine::Prefab bullet;

    static void reflect(engine::ClassBuilder<eshoot1>& b);
    void update() override;
};

}  // namespace game
