#pragma once
// A bar that fills with play time: full after 20 seconds of play. Not paused by gamePause, since
// a pause freezes time anyway.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class levelbar : public engine::Component {
public:
    inline static float levbar = 0;  // fill, 0 to 1; reset at level start too

    engine::ObjRef level_bar;  // local x scale is the fill

    static void reflect(engine::ClassBuilder<levelbar>& b);
    void start() override;
    void update() override;
};

}  // namespace game
