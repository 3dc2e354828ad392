#pragma once
// Ray queries: the nearest volume along a ray, filtered by layer.
#include "engine/base/math.h"
#include "engine/physics/ids.h"

namespace engine::physics {

struct RayHit {
    VolumeId volume;
    vec3 point{0};
    vec3 normal{0};
    float distance = 0;
};

}  // namespace engine::physics
