#pragma once
// The physics of one world, on Bullet: bodies, volumes, contact events after every step, rays.
#include <memory>
#include <optional>

#include "engine/core/math.h"

namespace engine {

class World;
class GameObject;
class Collider;
class Body;

struct RayHit {
    GameObject* object = nullptr;  // the hit volume's object
    Collider* collider = nullptr;
    vec3 point{0};
    vec3 normal{0};
    float distance = 0;
};

constexpr int kIgnoreRaycastLayer = 2;
constexpr unsigned kDefaultRayMask = ~(1u << kIgnoreRaycastLayer);

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    bool rays_hit_triggers = true;
    vec3 gravity{0, -9.81f, 0};

    // Object lifecycle, called by the world: an object's volumes and body join at the start of the
    // frame after it was created, and leave when it is removed or deactivated.
    void add_object(GameObject& obj);
    void remove_object(GameObject& obj);
    void set_object_active(GameObject& obj, bool active);

    // One fixed step: sync code-moved transforms in, simulate, write dynamic motion back, then
    // dispatch enter/stay/exit to components. The world sets Time::delta to `dt` around it.
    void step(float dt);

    std::optional<RayHit> raycast(vec3 origin, vec3 direction, float length,
                                  unsigned layer_mask = kDefaultRayMask) const;
    // The volume under a screen pixel, by a ray from the main camera.
    GameObject* pick(vec2 pixel, vec2 screen) const;

    // Parts calling back (Body/Collider setters).
    void body_changed(Body& b);
    void collider_changed(Collider& c);
    void body_velocity_changed(Body& b);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
