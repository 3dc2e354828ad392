#pragma once
// Enemy damage through a hit volume. The enemy's health is the x local scale of its health bar
// (1 full, <= 0 dead); a hit lowers it, spawns blood, pushes the enemy's body back, drops the hurt
// marker to 0 and switches a bullet's volume off so it hurts only once.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

// What one contact does to an enemy; shared by e_hit and e_hit1.
struct enemy_hit_target {
    engine::GameObject* lifebar = nullptr;
    engine::GameObject* hurtbar = nullptr;
    engine::GameObject* pushed = nullptr;  // its body is pushed back
    int hit_pos = 0;                       // 0: the volume shrinks to nothing on a shot or blast
    const float* amounts = nullptr;        // phit, phit2, phit3/bom damage; null: any hit empties
};
// `stay` tells the volume-stays handler (every tag) from the collision-begins one (no knife).
void enemy_hit(engine::Component& self, const enemy_hit_target& t, engine::GameObject& other,
               bool stay);

class e_hit : public engine::Component {
public:
    engine::ObjRef lifebar;
    engine::ObjRef hurtbar;
    int hit_pos = 0;
    float hit1 = 0.1f;  // "phit"
    float hit2 = 0.2f;  // "phit2"
    float hit3 = 1;     // "phit3" and "bom"
    engine::ObjRef Player;

    static void reflect(engine::ClassBuilder<e_hit>& b);
    void on_trigger_stay(engine::Collider& other) override;
    void on_collision_enter(const engine::Collision& c) override;

private:
    void contact(engine::GameObject& other, bool stay);
};

}  // namespace game
