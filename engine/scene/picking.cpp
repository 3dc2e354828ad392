/*
 * Builds a world-space ray through a pixel and casts it into the physics world, so an object needs
 * a volume there to be picked.
 */
#include "engine/scene/picking.h"

#include <cmath>

#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"

namespace engine {

std::optional<CameraRay> camera_ray(const GameObject& camera, vec2 pixel, vec2 screen) {
    // Negated tests refuse a NaN size too.
    if (!(screen.x > 0) || !(screen.y > 0)) return std::nullopt;
    Camera defaults;
    const Camera& c = camera.camera() ? *camera.camera() : defaults;
    const float tan_half = std::tan(glm::radians(c.fov) * 0.5f);
    const vec2 ndc = pixel / screen * 2.0f - 1.0f;
    const vec3 local(ndc.x * tan_half * screen.x / screen.y, ndc.y * tan_half, 1);
    const vec3 dir = glm::normalize(camera.rotation() * local);
    // From the near plane to the far plane, as the camera sees it.
    const float scale = glm::length(local);
    // `local` has depth 1, so its length turns plane depths into distances along the ray: at 90
    // degrees fov, a square screen's corner gives (1, 1, 1) and a scale of about 1.73.
    return CameraRay{camera.position() + dir * (c.near_plane * scale), dir,
                     (c.far_plane - c.near_plane) * scale};
}

GameObject* pick(const World& world, vec2 pixel, vec2 screen) {
    const GameObject* cam = world.main_camera();
    if (!cam) return nullptr;
    auto ray = camera_ray(*cam, pixel, screen);
    if (!ray) return nullptr;
    // With no mask given, the physics world's own ray mask decides which layers can be picked.
    auto hit = world.physics().raycast(ray->origin, ray->direction, ray->length);
    return hit ? hit->object : nullptr;
}

}  // namespace engine
