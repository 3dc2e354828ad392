// Volumes: where each one lives (static, a trigger riding a body, or a solid part of a body's
// compound), its shape at the object's scale, and following moves without rebuilding.
#include <algorithm>

#include "engine/physics/state.h"

namespace engine::physics {
namespace {

// Small margins so triggers and thin probes don't report contacts before they touch.
constexpr float kBoxMargin = 0.01f;
constexpr float kFriction = 0.7746f;  // as bodies have

Pooled<btCollisionShape> make_shape(BlockPool& pool, const ShapeDims& d) {
    switch (d.shape) {
        case Shape::Box: {
            auto s = make_pooled<btBoxShape>(pool, to_bt(d.half));
            s->setMargin(std::min(kBoxMargin, 0.2f * std::min({d.half.x, d.half.y, d.half.z})));
            return s;
        }
        case Shape::Sphere:
            return make_pooled<btSphereShape>(pool, d.radius);
        case Shape::Capsule:
            return make_pooled<btCapsuleShape>(pool, d.radius, 2 * d.half_line);
    }
    return nullptr;
}

btTransform local_to_body(const VolumeState& s) {
    return to_bt(s.body_pose).inverse() * to_bt(s.pose);
}

}  // namespace

btTransform Server::State::current_pose(const VolRec& v) const {
    switch (v.placed) {
        case Placement::Static:
        case Placement::BodyTrigger:
            return v.co->getWorldTransform();
        case Placement::BodySolid:
            return v.body->rb->getWorldTransform() * v.local;
        case Placement::Out:
            break;
    }
    return btTransform::getIdentity();
}

// Contacts of this volume end without exit events. The pairs go in one sweep before they are
// next read, so removing many volumes at once stays linear.
void Server::State::purge(VolRec& v) {
    ++v.epoch;
    stale_pairs = true;
}

void Server::State::detach(VolRec& v) {
    if (!v.body) return;
    v.body->attached.erase(&v);
    v.body->attached_ids.erase(v.id);
    v.body = nullptr;
}

void Server::State::take_out(VolRec& v) {
    switch (v.placed) {
        case Placement::Static:
        case Placement::BodyTrigger:
            if (v.co->getBroadphaseHandle()) remove_later(*v.co);
            break;
        case Placement::BodySolid:
            v.body->solids.erase(&v);
            mark_dirty(*v.body);
            break;
        case Placement::Out:
            break;
    }
    v.placed = Placement::Out;
}

void Server::State::put_in(VolRec& v, Placement where, const VolumeState& s) {
    v.placed = where;
    if (where == Placement::Out) return;
    if (where == Placement::BodySolid) {
        v.local = local_to_body(s);
        v.body->solids.push_back(&v);
        mark_dirty(*v.body);
        return;
    }
    if (!v.co) {
        v.co = make_pooled<btCollisionObject>(co_pool);
        v.co->setUserIndex(kVolumeTag);
        v.co->setUserIndex2(0);   // pairs
        v.co->setUserIndex3(-1);  // not leaving
        v.co->setUserPointer(&v);
        v.co->setFriction(kFriction);
    }
    v.co->setCollisionShape(v.bshape.get());
    int flags = v.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (where == Placement::Static) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        v.co->setCollisionFlags(flags);
        v.co->setWorldTransform(to_bt(s.pose));
        // Asleep, so the per-step box refresh skips it; bodies are always awake.
        v.co->forceActivationState(ISLAND_SLEEPING);
    } else {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        v.co->setCollisionFlags(flags);
        v.local = local_to_body(s);
        v.co->setWorldTransform(v.body->rb->getWorldTransform() * v.local);
        v.co->forceActivationState(DISABLE_DEACTIVATION);
    }
    settle();
    dyn.addCollisionObject(v.co.get(), btBroadphaseProxy::DefaultFilter,
                           btBroadphaseProxy::AllFilter);
}

// Follow a move without rebuilding anything.
void Server::State::place(VolRec& v, const VolumeState& s) {
    settle();
    switch (v.placed) {
        case Placement::Static:
            v.co->setWorldTransform(to_bt(s.pose));
            dyn.updateSingleAabb(v.co.get());
            break;
        case Placement::BodyTrigger:
            v.local = local_to_body(s);
            v.co->setWorldTransform(v.body->rb->getWorldTransform() * v.local);
            dyn.updateSingleAabb(v.co.get());
            break;
        case Placement::BodySolid:
            v.local = local_to_body(s);
            if (!v.body->dirty) {
                v.body->compound->updateChildTransform(v.child, v.local, true);
                if (v.body->in_world) dyn.updateSingleAabb(v.body->rb.get());
            }
            break;
        case Placement::Out:
            break;
    }
}

// Brings a volume in line with its owner: enabled, trigger, body, size, pose.
void Server::State::update(VolRec& v, const VolumeState& s) {
    const bool enabled = s.enabled;
    BodyRec* body = enabled && s.body ? bodies.get(s.body) : nullptr;
    const bool trigger = s.trigger;
    const bool relayered = set_layer(v, s.layer);
    const bool geometry = s.geometry != v.geometry || s.scale != v.scale;

    // Switched off, deactivated, turned into or out of a trigger, or moved to another body.
    if (v.enabled && (!enabled || trigger != v.trigger || body != v.body)) purge(v);

    const bool regeometry = geometry || !v.built;
    std::optional<ShapeDims> dims;
    if (regeometry) dims = scaled_dims(s.geometry, s.scale);
    const bool degenerate = regeometry ? !dims : v.degenerate;
    // Zero scale takes it out of the world but keeps its pairs, which then end with exits.
    Placement want = Placement::Out;
    if (enabled && !degenerate)
        want = body ? (trigger ? Placement::BodyTrigger : Placement::BodySolid) : Placement::Static;

    if (want != v.placed || regeometry || body != v.body || trigger != v.trigger) {
        take_out(v);
        if (body != v.body) {
            detach(v);
            if (body) {
                v.body = body;
                body->attached.push_back(&v);
                body->attached_ids.push_back(v.id);
            }
        }
        v.trigger = trigger;
        if (regeometry) {
            v.built = true;
            v.degenerate = !dims;
            v.geometry = s.geometry;
            v.scale = s.scale;
        }
        if (dims) {
            v.dims = *dims;
            if (v.bshape) retired_shapes.push_back(std::move(v.bshape));
            v.bshape = make_shape(convex_pool, *dims);
            v.bshape->setUserPointer(&v);  // for the layer test inside compounds
            if (v.co) v.co->setCollisionShape(v.bshape.get());
        }
        put_in(v, want, s);
    } else {
        place(v, s);
        // Put in anew, it was filtered by its new layer; staying, its pairs are looked at again.
        if (relayered) relayer(v);
    }
    v.enabled = enabled;
}

void Server::State::destroy(VolRec& v) {
    purge(v);
    take_out(v);
    detach(v);
    if (v.bshape) retired_shapes.push_back(std::move(v.bshape));
    dead_vols.push_back(vols.remove(v.id));
}

VolumeId Server::create_volume() {
    VolRec& v = s_->vols.add(s_->vol_pool);
    v.order = s_->next_order++;
    v.layer_bits = layer_bit(v.layer);
    v.meets = meets_of(s_->masks, v.layer_bits);
    return v.id;
}

void Server::update(VolumeId id, const VolumeState& state) {
    s_->update(s_->vol(id), state);
}

void Server::set_layer(VolumeId id, int layer) {
    VolRec& v = s_->vol(id);
    if (s_->set_layer(v, layer)) s_->relayer(v);
}

void Server::destroy_volume(VolumeId id) {
    s_->destroy(s_->vol(id));
}

bool Server::alive(VolumeId id) const {
    return s_->vols.get(id) != nullptr;
}

BodyId Server::body_of(VolumeId id) const {
    const VolRec& v = s_->vol(id);
    return v.body ? v.body->id : BodyId{};
}

vec3 Server::velocity_of(VolumeId id) const {
    const VolRec& v = s_->vol(id);
    return v.body ? to_gl(v.body->rb->getLinearVelocity()) : vec3(0);
}

}  // namespace engine::physics
