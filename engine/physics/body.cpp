#include "engine/physics/body.h"

#include "engine/core/object.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Body::set_mass(float m) {
    mass_ = m;
    if (physics) physics->body_changed(*this);
}

void Body::set_gravity(bool on) {
    gravity_ = on;
    if (physics) physics->body_changed(*this);
}

void Body::set_kinematic(bool k) {
    kinematic_ = k;
    if (physics) physics->body_changed(*this);
}

void Body::set_freeze_rotation(std::array<bool, 3> axes) {
    freeze_ = axes;
    if (physics) physics->body_changed(*this);
}

// The physics world keeps these current after every step.
vec3 Body::velocity() const {
    return velocity_;
}
vec3 Body::angular_velocity() const {
    return angular_velocity_;
}

void Body::set_velocity(vec3 v) {
    velocity_ = v;
    if (physics) physics->body_velocity_changed(*this);
}

void Body::set_angular_velocity(vec3 w) {
    angular_velocity_ = w;
    if (physics) physics->body_velocity_changed(*this);
}

// Forces pile up until the next step, which applies and clears them.
void Body::add_force(vec3 force) {
    pending_force_ += force;
}

void Body::add_relative_force(vec3 local_force) {
    pending_force_ += owner_->rotation() * local_force;
}

}  // namespace engine
