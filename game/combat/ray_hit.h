#pragma once
// The aim ray: each frame it puts the aim marker on the first thing ahead of this object, or at
// the far point `shoot_range` ahead when nothing is in the way. Layer 2 (corpses) is passed.
#include <optional>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/physics_world.h"

namespace game {

class ray_hit : public engine::Component {
public:
    inline static float shoot_range = 20;

    engine::ObjRef target;     // the aim marker
    engine::ObjRef dummy_pos;  // the far point, a child of this object
    engine::ObjRef tar_png;

    static void reflect(engine::ClassBuilder<ray_hit>& b);
    void update() override;

private:
    std::optional<engine::RayHit> fhit;
};

}  // namespace game
