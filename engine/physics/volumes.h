#pragma once
// What the server keeps of a volume: a box, sphere or capsule, solid or trigger, static or moving
// with a body.
#include "engine/base/math.h"
#include "engine/physics/bodies.h"
#include "engine/physics/ids.h"

namespace engine {

enum class Shape { Box, Sphere, Capsule };

namespace physics {

// The shape as described, before the object's scale.
struct Geometry {
    Shape shape = Shape::Box;
    vec3 size{1, 1, 1};  // box: full extent
    float radius = 0.5f;
    float height = 2.0f;  // capsule along +Y, end to end, caps included
    vec3 center{0, 0, 0};
    friend bool operator==(const Geometry&, const Geometry&) = default;
};

// Everything a volume's placement depends on, as its owner sees it now.
struct VolumeState {
    bool enabled = true;  // switched on and its object active
    bool trigger = false;
    int layer = 0;
    BodyId body;  // the body it moves with; none for a static volume
    Geometry geometry;
    vec3 scale{1};   // absolute world scale of its object
    Pose pose;       // world rotation and the world position of its centre
    Pose body_pose;  // the body's owner's world pose, when it has a body
};

}  // namespace physics
}  // namespace engine
