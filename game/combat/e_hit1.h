#pragma once
// Enemy damage that empties the health bar on any hit (see e_hit for the rest of a hit).
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class e_hit1 : public engine::Component {
public:
    engine::ObjRef lifebar;
    engine::ObjRef hurtbar;
    int hit_pos = 0;
    engine::ObjRef Player;

    static void reflect(engine::ClassBuilder<e_hit1>& b);
    void on_trigger_stay(engine::Collider& other) override;
    void on_collision_enter(const engine::Collision& c) override;

private:
    void contact(engine::GameObject& other, bool stay);
};

}  // namespace game
