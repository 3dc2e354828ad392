#pragma once
// A rigid body on an object. Dynamic bodies are moved by the simulation and write their motion
// back to the object; kinematic bodies follow their object's transform.
#include <array>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class PhysicsWorld;

class Body {
public:
    explicit Body(GameObject& owner) : owner_(&owner) {}
    GameObject& object() const { return *owner_; }

    float mass() const { return mass_; }
    void set_mass(float m);
    float drag = 0;
    float angular_drag = 0.05f;
    bool gravity() const { return gravity_; }
    void set_gravity(bool on);
    bool kinematic() const { return kinematic_; }
    void set_kinematic(bool k);
    std::array<bool, 3> freeze_rotation() const { return freeze_; }
    void set_freeze_rotation(std::array<bool, 3> axes);

    vec3 velocity() const;
    void set_velocity(vec3 v);
    vec3 angular_velocity() const;  // radians per second
    void set_angular_velocity(vec3 w);
    // Applied over the next physics step: velocity change = force / mass × step.
    void add_force(vec3 force);
    void add_relative_force(vec3 local_force);

    // Back end state, owned by the physics world.
    void* handle = nullptr;
    PhysicsWorld* physics = nullptr;

private:
    friend class PhysicsWorld;
    GameObject* owner_;
    float mass_ = 1;
    bool gravity_ = true;
    bool kinematic_ = false;
    std::array<bool, 3> freeze_{false, false, false};
    vec3 velocity_{0};
    vec3 angular_velocity_{0};
    vec3 pending_force_{0};
};

}  // namespace engine
