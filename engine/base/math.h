#pragma once
// Math types and the engine's rotation conventions: +Y up, +Z forward, +X right; Euler angles in
// degrees as (pitch x, yaw y, roll z), applied roll, then pitch, then yaw.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;

quat quat_from_euler(vec3 degrees);
// Euler angles in [0, 360) per component, as common engines report them.
vec3 euler_from_quat(quat q);

}  // namespace engine
