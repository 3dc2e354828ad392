#pragma once
// An explosive drum: a shot, an impact or a blast entering its trigger volume sets it off into
// "Prefab/Bom1", whose own blast volume sets off the drums beside it.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class drum : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<drum>& b);
    void on_trigger_enter(engine::Collider& other) override;

private:
    bool exploded_ = false;
};

}  // namespace game
