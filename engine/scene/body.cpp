/*
 * Setters store the new value first and then notify the physics world, but only while the body has
 * a physics record; before that the fields alone hold the state.
 */
#include "engine/scene/body.h"

#include "engine/scene/object.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"

namespace engine {

void Body::changed() {
    if (id_) owner_->world().physics().body_changed(*this);
}

void Body::set_mass(float m) {
    mass_ = m;
    changed();
}

void Body::set_drag(float d) {
    drag_ = d;
    if (id_) owner_->world().physics().body_drag_changed(*this);
}

void Body::set_angular_drag(float d) {
    angular_drag_ = d;
    if (id_) owner_->world().physics().body_drag_changed(*this);
}

void Body::set_gravity(bool on) {
    gravity_ = on;
    changed();
}

void Body::set_kinematic(bool k) {
    kinematic_ = k;
    changed();
}

void Body::set_freeze_rotation(std::array<bool, 3> axes) {
    freeze_ = axes;
    changed();
}

void Body::set_velocity(vec3 v) {
    velocity_ = v;
    if (id_) owner_->world().physics().body_velocity_changed(*this);
}

void Body::set_angular_velocity(vec3 w) {
    angular_velocity_ = w;
    if (id_) owner_->world().physics().body_velocity_changed(*this);
}

// Forces pile up until the next step, which applies and clears them.
void Body::add_force(vec3 force) {
    // Without a record the forces add up in the body: (1,0,0) and then (0,2,0) leave (1,2,0)
    // pending.
    if (id_)
        owner_->world().physics().body_force(*this, force);
    else
        pending_force_ += force;
}

// The rotation is read at the call, so turning the object afterwards does not turn a force already
// added.
void Body::add_relative_force(vec3 local_force) {
    add_force(owner_->rotation() * local_force);
}

}  // namespace engine
