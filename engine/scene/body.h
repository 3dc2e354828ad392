#pragma once
// A rigid body on an object. Dynamic bodies are moved by the simulation and write their motion
// back to the object; kinematic bodies follow their object's transform. Every setter reaches the
// physics at once.
#include <array>
#include <cstdint>

#include "engine/base/math.h"
#include "engine/core/pool.h"
#include "engine/physics/ids.h"

namespace engine {

class GameObject;
class PhysicsWorld;

class Body {
public:
    ZF_POOLED
    explicit Body(GameObject& owner) : owner_(&owner) {}
    GameObject& object() const { return *owner_; }

    float mass() const { return mass_; }
    void set_mass(float m);
    float drag() const { return drag_; }
    void set_drag(float d);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float d);
    bool gravity() const { return gravity_; }
    void set_gravity(bool on);
    bool kinematic() const { return kinematic_; }
    void set_kinematic(bool k);
    std::array<bool, 3> freeze_rotation() const { return freeze_; }
    void set_freeze_rotation(std::array<bool, 3> axes);

    // As of the last physics step, or as code set them since.
    vec3 velocity() const { return velocity_; }
    void set_velocity(vec3 v);
    vec3 angular_velocity() const { return angular_velocity_; }  // radians per second
    void set_angular_velocity(vec3 w);
    // Applied over the next physics step: velocity change = force / mass × step.
    void add_force(vec3 force);
    void add_relative_force(vec3 local_force);

private:
    friend class PhysicsWorld;
    void changed();
    GameObject* owner_;
    // The physics' record of it, while it has one.
    physics::BodyId id_;
    std::size_t slot_ = 0;  // in the world's body list
    std::uint64_t version_ = ~0ull;
    float mass_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    bool gravity_ = true;
    bool kinematic_ = false;
    std::array<bool, 3> freeze_{false, false, false};
    vec3 velocity_{0};
    vec3 angular_velocity_{0};
    vec3 pending_force_{0};  // until the physics knows it
};

}  // namespace engine
