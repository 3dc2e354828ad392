/*
 * Converts Euler degrees to quaternions and back; both directions rely on the same rotation order.
 */
#include "engine/base/math.h"

#include <cmath>

namespace engine {

quat quat_from_euler(vec3 d) {
    const vec3 r = glm::radians(d);
    const quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
    const quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
    const quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 in the addition above; this brings it
    // back to 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

vec3 euler_from_quat(quat q) {
    // R = Ry * Rx * Rz; m[col][row] in glm.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = -m[2][1];  // row 1, col 2
    float x, y, z;
    if (std::fabs(sx) < 0.999999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near a pitch of ±90 yaw and roll turn about one axis, so roll becomes 0 and yaw takes
        // both: (90, 30, 10) comes back as (90, 20, 0).
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return vec3(wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z)));
}

}  // namespace engine
