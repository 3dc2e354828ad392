#pragma once
// Path probe: a two-unit ray ahead sets the path marker's x scale to 0 on a wall, the ground or
// another zombie's hit volume, and back to 1 when nothing is there.
#include <optional>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/physics_world.h"

namespace game {

class e_ray : public engine::Component {
public:
    std::optional<engine::RayHit> ghit;  // last forward-probe hit
    engine::ObjRef ray_d;                // the path marker

    static void reflect(engine::ClassBuilder<e_ray>& b);
    void update() override;
};

}  // namespace game
