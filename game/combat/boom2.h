#pragma once
// The second module's bomb: a projectile that flies forward at 20 units per second whatever the
// game state, and explodes into "pref/Bom" on its first solid contact or after two seconds.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game::second {

class boom : public engine::Component {
public:
    float tim = 0;     // fuse time gathered, seconds
    bool move = true;  // flying forward

    static void reflect(engine::ClassBuilder<boom>& b);
    void awake() override;
    void start() override;
    void update() override;
    void on_collision_enter(const engine::Collision& c) override;

private:
    bool exploded_ = false;
};

}  // namespace game::second
