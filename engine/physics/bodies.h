#pragma once
// What the server keeps of a rigid body. Dynamic bodies are moved by the simulation; kinematic
// bodies are moved by their owner and push dynamic ones.
#include <array>

#include "engine/base/math.h"

namespace engine::physics {

struct Pose {
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
};

struct BodyProps {
    float mass = 1;
    bool gravity = true;
    bool kinematic = false;
    std::array<bool, 3> freeze_rotation{false, false, false};
    friend bool operator==(const BodyProps&, const BodyProps&) = default;
};

// Velocity lost per second as a share: velocity scales by (1 - drag × step) each step.
struct Drag {
    float linear = 0;
    float angular = 0.05f;
};

struct BodyStart {
    BodyProps props;
    Drag drag;
    Pose pose;
    vec3 velocity{0};
    vec3 angular_velocity{0};  // radians per second
    vec3 force{0};             // applied over the first step
    bool active = true;        // in the simulation
};

}  // namespace engine::physics
