#pragma once
// A pick-up lying in the level: the player touching it adds ammunition of one weapon (and owns
// that weapon for good) or adds life. It lifts itself off the ground and vanishes far below it.
#include <optional>

#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/physics_world.h"

namespace game {

class getbullet : public engine::Component {
public:
    // Kind: 0 pistol, 1 rifle, 2 shotgun, 3 bombs, 4 life (not the weapon number).
    int gun_num = 0;

    static void reflect(engine::ClassBuilder<getbullet>& b);
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    void take();
    std::optional<engine::RayHit> hit_down;  // the ground probe
    bool taken = false;                      // consumed; removal waits for the frame's end
};

}  // namespace game
