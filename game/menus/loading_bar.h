#pragma once
// What every loading bar shares: the bar is its own object, its local x scale the fill from 0 to
// 1. It grows by `load_speed` each frame (not each second) and, once full, runs its completion
// step in every frame it is active.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class loading_bar : public engine::Component {
public:
    float load_speed = 0;  // growth per frame

    void start() override;
    void update() override;

protected:
    virtual void complete() = 0;

    template <class C>
    static void reflect_bar(engine::ClassBuilder<C>& b) {
        b.template field<float>("load_speed", static_cast<float C::*>(&loading_bar::load_speed));
    }
};

}  // namespace game
