#pragma once
// Wall probe on the camera end of the arm: `wall_hit` is set while its trigger volume stays in a
// volume tagged "wall" and cleared when such a volume leaves it.
#include <optional>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/physics_world.h"

namespace game {

class cam_ray : public engine::Component {
public:
    std::optional<engine::RayHit> fhit, bhit, lhit, rhit;
    inline static bool wall_hit = false;  // shared by every probe and rig

    static void reflect(engine::ClassBuilder<cam_ray>& b);
    void update() override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace game
