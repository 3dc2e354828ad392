#pragma once
// Screen points to objects: the camera's ray through a pixel, and the volume it meets first.
#include <optional>

#include "engine/base/math.h"

namespace engine {

class GameObject;
class World;

struct CameraRay {
    vec3 origin{0};  // on the near plane
    vec3 direction{0};
    float length = 0;  // to the far plane
};

// Pixels count from the bottom left; nullopt for an empty screen.
std::optional<CameraRay> camera_ray(const GameObject& camera, vec2 pixel, vec2 screen);

// The object whose volume is under the pixel, seen from the main camera, or null.
GameObject* pick(const World& world, vec2 pixel, vec2 screen);

}  // namespace engine
