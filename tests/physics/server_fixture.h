#pragma once
// Pieces for tests that drive the physics server directly, without a world.
#include "engine/physics/server.h"

namespace phystest {

// A static trigger box of the given side centred at `at`.
inline engine::physics::VolumeId trigger_zone(engine::physics::Server& server, engine::vec3 at,
                                              float side) {
    engine::physics::VolumeState z;
    z.trigger = true;
    z.geometry.size = engine::vec3(side);
    z.pose.position = at;
    const engine::physics::VolumeId id = server.create_volume();
    server.update(id, z);
    return id;
}

}  // namespace phystest
