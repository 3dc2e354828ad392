#pragma once
// An acid drop: flies straight ahead at 6 units per second for at most two seconds and vanishes
// on touching the player, the ground or a wall. The harm is the player's side: it reads the
// drop's "acid" tag.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class acidrun : public engine::Component {
public:
    bool gro = false;  // kept for content; nothing reads it
    bool move = true;  // flying

    static void reflect(engine::ClassBuilder<acidrun>& b);
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void on_collision_stay(const engine::Collision& c) override;

private:
    void touch(const engine::GameObject& other);
    void vanish();
};

}  // namespace game
