#pragma once
// Exact ray tests against one volume in its own frame. Used for ray casts instead of Bullet's
// convex casts, which round box corners by the margin and report hits from inside.
#include <optional>

#include "engine/base/math.h"
#include "engine/physics/volumes.h"

namespace engine {

// A volume's size after scaling, centred on its local origin. Capsules stand along +Y.
struct ShapeDims {
    Shape shape = Shape::Box;
    vec3 half{0.5f};         // box half extents
    float radius = 0.5f;     // sphere and capsule
    float half_line = 0.5f;  // capsule: half the length of the segment between the cap centres
};

struct ShapeRayHit {
    float t = 0;  // distance along the (unit) direction
    vec3 normal{0};
};

// Ray from `o` along unit `d` up to `max_t`, all in the volume's frame. A ray starting inside the
// volume misses it; one starting on the surface and heading in hits at 0.
std::optional<ShapeRayHit> ray_shape(const ShapeDims& s, vec3 o, vec3 d, float max_t);

// Dimensions of a described shape at the given (absolute) scale; nullopt when degenerate (zero
// size).
std::optional<ShapeDims> scaled_dims(const physics::Geometry& c, vec3 abs_scale);

}  // namespace engine
