#pragma once
// Ground probe on a zombie's ground sensor: names its own object "grotrue" while something other
// than the player is within half a unit below, "grofalse" otherwise.
#include <optional>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/physics_world.h"

namespace game {

class e_gro : public engine::Component {
public:
    std::optional<engine::RayHit> gro;  // last down-probe hit

    static void reflect(engine::ClassBuilder<e_gro>&) {}
    void update() override;
};

}  // namespace game
