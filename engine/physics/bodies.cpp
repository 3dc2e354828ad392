// Bodies: creation, mass and mode, the simulation's in and out, code moves, forces and drag.
#include <algorithm>
#include <cmath>

#include "engine/physics/state.h"

namespace engine::physics {
namespace {

// Bullet multiplies frictions; this gives a combined 0.6, the usual default material.
constexpr float kFriction = 0.7746f;

}  // namespace

void Server::State::add_rb(BodyRec& r) {
    settle();
    const int before = dyn.moving().size();
    dyn.addRigidBody(r.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    join_moving(*r.rb, before);
}

void Server::State::set_mass_props(BodyRec& r) {
    btRigidBody& rb = *r.rb;
    if (r.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        const float m = std::max(r.props.mass, 1e-6f);
        btVector3 inertia(m / 6, m / 6, m / 6);  // a unit box when there is nothing solid
        if (!r.solids.empty()) r.compound->calculateLocalInertia(m, inertia);
        rb.setMassProps(m, inertia);
    }
    // setMassProps marks zero mass static; kinematic bodies must stay kinematic only.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (r.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
}

// Mass, kinematic switch, gravity and frozen axes. True when the switch flipped.
bool Server::State::apply_props(BodyRec& r) {
    const BodyProps& p = r.props;
    btRigidBody& rb = *r.rb;
    const bool was_in = r.in_world;
    const bool switched = p.kinematic != r.kinematic;
    if (switched) {
        if (was_in) remove(rb);
        r.in_world = false;
        r.kinematic = p.kinematic;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        // Kinematic velocity is measured from here on, not from an old pose.
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
    }
    set_mass_props(r);
    if (p.gravity && !r.kinematic) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(to_bt(applied_gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    const auto& f = p.freeze_rotation;
    const btVector3 factor(f[0] ? 0 : 1, f[1] ? 0 : 1, f[2] ? 0 : 1);
    rb.setAngularFactor(factor);
    // Bullet only filters impulses by the factor; a spin already there would go on.
    rb.setAngularVelocity(rb.getAngularVelocity() * factor);
    if (was_in && !r.in_world) {
        add_rb(r);
        r.in_world = true;
    }
    return switched;
}

bool Server::State::refresh_body(BodyRec& r, bool active, const Pose& pose) {
    if (active == r.in_world) return false;
    if (active) {
        const btTransform t = to_bt(pose);
        r.rb->setWorldTransform(t);
        r.rb->setInterpolationWorldTransform(t);
        add_rb(r);
    } else {
        remove_later(*r.rb);
    }
    r.in_world = active;
    return active;
}

void Server::State::rebuild(BodyRec& r) {
    r.dirty = false;
    // Out and back in, so no pair keeps a manifold of the old shape.
    if (r.in_world) remove(*r.rb);
    const bool tree = r.solids.size() > 8;
    btCompoundShape& old = *r.compound;
    if (old.getNumChildShapes() == 0 && (old.getDynamicAabbTree() != nullptr) == tree) {
        // Nothing refers to an empty compound (a body joining the world has one), and one that
        // never had children is as a new one: filled in place.
        for (std::size_t i = 0; i < r.solids.size(); ++i) {
            r.solids[i]->child = static_cast<int>(i);
            old.addChildShape(r.solids[i]->local, r.solids[i]->bshape.get());
        }
    } else {
        auto nc =
            make_pooled<btCompoundShape>(compound_pool, tree, static_cast<int>(r.solids.size()));
        for (std::size_t i = 0; i < r.solids.size(); ++i) {
            r.solids[i]->child = static_cast<int>(i);
            nc->addChildShape(r.solids[i]->local, r.solids[i]->bshape.get());
        }
        r.rb->setCollisionShape(nc.get());
        retired_shapes.push_back(std::move(r.compound));
        r.compound = std::move(nc);
    }
    set_mass_props(r);
    if (r.in_world) add_rb(r);
}

void Server::State::mark_dirty(BodyRec& r) {
    if (r.dirty) return;
    r.dirty = true;
    dirty.push_back(&r);
}

void Server::State::apply_forces(float dt) {
    for (auto& slot : bodies.slots) {
        BodyRec* r = slot.rec.get();
        if (!r) continue;
        if (!r->in_world || r->kinematic) {
            r->force = vec3(0);
            continue;
        }
        if (r->force != vec3(0)) r->rb->applyCentralForce(to_bt(r->force));
        r->force = vec3(0);
        // Drag scales velocity by (1 - drag × step) each step; Bullet damps by (1 - c)^step.
        const Drag& d = r->drag;
        if (r->damp_dt != dt || r->damp_drag != d.linear || r->damp_angular != d.angular) {
            auto coef = [dt](float drag) {
                const float keep = std::clamp(1 - drag * dt, 0.0f, 1.0f);
                return 1 - std::pow(keep, 1 / dt);
            };
            r->rb->setDamping(coef(d.linear), coef(d.angular));
            r->damp_dt = dt;
            r->damp_drag = d.linear;
            r->damp_angular = d.angular;
        }
    }
}

BodyId Server::create_body(const BodyStart& start) {
    State& s = *s_;
    BodyRec& r = s.bodies.add(s.body_pool);
    r.order = s.next_order++;
    r.props = start.props;
    r.drag = start.drag;
    r.force = start.force;
    r.compound = make_pooled<btCompoundShape>(s.compound_pool, false);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, r.compound.get());
    info.m_friction = kFriction;
    r.rb = make_pooled<btRigidBody>(s.rb_pool, info);
    r.rb->setUserIndex(kBodyTag);
    r.rb->setUserIndex2(0);   // pairs
    r.rb->setUserIndex3(-1);  // not leaving
    r.rb->setUserPointer(&r);
    r.rb->forceActivationState(DISABLE_DEACTIVATION);
    const btTransform t = to_bt(start.pose);
    r.rb->setWorldTransform(t);
    r.rb->setInterpolationWorldTransform(t);
    r.rb->setLinearVelocity(to_bt(start.velocity));
    r.rb->setAngularVelocity(to_bt(start.angular_velocity));
    s.apply_props(r);
    s.refresh_body(r, start.active, start.pose);
    return r.id;
}

void Server::destroy_body(BodyId id) {
    State& s = *s_;
    BodyRec& r = s.body(id);
    while (!r.attached_ids.empty()) destroy_volume(r.attached_ids.front());
    if (r.in_world) s.remove_later(*r.rb);
    r.in_world = false;
    r.dirty = false;  // no rebuild for a body that is gone
    s.dead_bodies.push_back(s.bodies.remove(id));
}

bool Server::alive(BodyId id) const {
    return s_->bodies.get(id) != nullptr;
}

bool Server::set_props(BodyId id, const BodyProps& props) {
    BodyRec& r = s_->body(id);
    r.props = props;
    return s_->apply_props(r);
}

bool Server::set_active(BodyId id, bool active, const Pose& pose) {
    return s_->refresh_body(s_->body(id), active, pose);
}

bool Server::in_simulation(BodyId id) const {
    return s_->body(id).in_world;
}

bool Server::sleeping(BodyId id) const {
    const BodyRec& r = s_->body(id);
    return r.in_world && r.rb && !r.rb->isActive();
}

std::size_t Server::pair_count() const {
    return std::size_t(s_->dyn.getPairCache()->getNumOverlappingPairs());
}

void Server::move(BodyId id, const Pose& pose) {
    BodyRec& r = s_->body(id);
    s_->settle();
    const btTransform t = to_bt(pose);
    r.rb->setWorldTransform(t);
    // Kinematic bodies keep the old pose here so Bullet derives their velocity.
    if (!r.kinematic) r.rb->setInterpolationWorldTransform(t);
    s_->dyn.updateSingleAabb(r.rb.get());
}

void Server::set_velocity(BodyId id, vec3 velocity, vec3 angular_velocity) {
    BodyRec& r = s_->body(id);
    r.rb->setLinearVelocity(to_bt(velocity));
    // Frozen axes do not turn, whatever code asks.
    r.rb->setAngularVelocity(to_bt(angular_velocity) * r.rb->getAngularFactor());
}

void Server::set_drag(BodyId id, Drag drag) {
    s_->body(id).drag = drag;
}

void Server::add_force(BodyId id, vec3 force) {
    s_->body(id).force += force;
}

Pose Server::pose(BodyId id) const {
    const btTransform& t = s_->body(id).rb->getWorldTransform();
    return Pose{to_gl(t.getOrigin()), to_gl(t.getRotation())};
}

vec3 Server::velocity(BodyId id) const {
    return to_gl(s_->body(id).rb->getLinearVelocity());
}

vec3 Server::angular_velocity(BodyId id) const {
    return to_gl(s_->body(id).rb->getAngularVelocity());
}

void Server::hold_rotation(BodyId id, quat rotation) {
    s_->body(id).rb->getWorldTransform().setRotation(to_bt(rotation));
}

void Server::pose_taken(BodyId id) {
    State& s = *s_;
    BodyRec& r = s.body(id);
    s.settle();
    const btTransform& t = r.rb->getWorldTransform();
    for (VolRec* v : r.attached) {
        if (v->placed != Placement::BodyTrigger) continue;
        v->co->setWorldTransform(t * v->local);
        s.dyn.updateSingleAabb(v->co.get());
    }
    // Ray casts between steps see where the body is now.
    s.dyn.updateSingleAabb(r.rb.get());
}

std::span<const VolumeId> Server::volumes(BodyId id) const {
    return s_->body(id).attached_ids;
}

}  // namespace engine::physics
