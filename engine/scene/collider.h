#pragma once
// A volume on an object: box, sphere or capsule with a centre offset, solid or trigger. The shape
// fields are a description the physics reads when it syncs (every step, and on any switch); the
// switches reach it at once.
#include <cstdint>
#include <string>

#include "engine/base/math.h"
#include "engine/core/pool.h"
#include "engine/physics/ids.h"
#include "engine/physics/volumes.h"

namespace engine {

class GameObject;
class Body;
class PhysicsWorld;

class Collider {
public:
    ZF_POOLED
    explicit Collider(GameObject& owner) : owner_(&owner) {}
    GameObject& object() const { return *owner_; }
    const std::string& tag() const;
    // The body it moves with (its object's or the nearest parent's), or null when static.
    Body* attached_body() const;

    Shape shape = Shape::Box;
    vec3 size{1, 1, 1};  // box: full extent
    float radius = 0.5f;
    float height = 2.0f;  // capsule along +Y, end to end, caps included
    vec3 center{0, 0, 0};
    physics::Geometry geometry() const { return {shape, size, radius, height, center}; }

    bool trigger() const { return trigger_; }
    void set_trigger(bool t);
    bool enabled() const { return enabled_; }
    void set_enabled(bool e);

private:
    friend class PhysicsWorld;
    GameObject* owner_;
    bool trigger_ = false;
    bool enabled_ = true;
    // The physics' record of it, while it has one.
    physics::VolumeId id_;
    std::size_t slot_ = 0;  // in the world's volume list
    std::uint64_t version_ = ~0ull;
    physics::Geometry synced_;
};

struct Collision {
    Collider* collider = nullptr;  // the other volume
    GameObject* object = nullptr;  // the other volume's object (or its body's object)
    vec3 point{0};
    vec3 normal{0};
    vec3 relative_velocity{0};  // the other side's velocity minus this side's
};

}  // namespace engine
