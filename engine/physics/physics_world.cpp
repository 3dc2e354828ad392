/*
 * Couples game objects to a Bullet world: bodies and colliders get records here, reached through
 * the handle pointer they carry. Property changes reach the records at once, while a body's
 * compound shape is only marked and gets rebuilt in a flush. A step takes code moves in, applies
 * forces and damping, lets Bullet advance, writes motion back, then compares the touching pairs
 * with the last step's to call component handlers. Handlers may destroy things, so dead records
 * and replaced shapes are kept until dispatch is over. Rays take candidates from Bullet's tree and
 * test the volumes exactly.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/parts.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/shape_ray.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

btVector3 to_bt(vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
vec3 to_gl(const btVector3& v) {
    return vec3(v.x(), v.y(), v.z());
}
// Bullet's constructor takes x, y, z, w while glm's takes w first, so both conversions go field by
// field instead of passing the four numbers along.
btQuaternion to_bt(quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
quat to_gl(const btQuaternion& q) {
    quat r;
    r.x = q.x();
    r.y = q.y();
    r.z = q.z();
    r.w = q.w();
    return r;
}
// Scale is left out on purpose: it goes into the shapes' dimensions through scaled_dims. Poses
// stay rigid that way, and RayCallback::test relies on it when it inverts a rotation by
// transposing it.
btTransform pose_of(const GameObject& o) {
    return btTransform(to_bt(o.rotation()), to_bt(o.position()));
}

// Which record a Bullet object stands for (its user index).
constexpr int kBodyTag = 1;
constexpr int kVolumeTag = 2;

// Small margins so triggers and thin probes don't report contacts before they touch.
constexpr float kBoxMargin = 0.01f;
// Bullet multiplies frictions; this gives a combined 0.6, the usual default material.
constexpr float kFriction = 0.7746f;
// Longer rays, infinite ones included, are cut to this in raycast, which keeps the end point
// handed to Bullet's tree finite.
constexpr float kMaxRay = 1e5f;
constexpr float kRestingDepth = 0.002f;

// How a volume takes part in the Bullet world. Static and BodyTrigger have a collision object of
// their own (VolRec::co), BodySolid is a child shape in its body's compound, and Out is in
// neither.
enum class Placement { Out, Static, BodyTrigger, BodySolid };

struct BodyRec;

// One collider's state. Held by unique_ptr, so its address stays good for Collider::handle,
// Bullet's user pointers and the pairs while the vectors grow or are compacted. The geometry
// fields are copies of the collider's values, kept so that params_changed can spot an edit.
struct VolRec {
    Collider* col = nullptr;
    GameObject* obj = nullptr;
    std::uint64_t order = 0;  // registration order: the deterministic key of pairs
    std::size_t slot = 0;
    BodyRec* body = nullptr;  // the body it moves with, while enabled
    Placement placed = Placement::Out;
    bool enabled = false;  // enabled and active at the last refresh
    bool trigger = false;
    // Geometry as last built.
    Shape shape = Shape::Box;
    vec3 size{0}, center{0}, scale{0};
    float radius = 0, height = 0;
    ShapeDims dims;
    bool built = false;       // geometry read at least once
    bool degenerate = false;  // zero size: out of the world until it grows
    std::unique_ptr<btCollisionShape> bshape;
    std::unique_ptr<btCollisionObject> co;           // Static and BodyTrigger
    btTransform local = btTransform::getIdentity();  // relative to the body
    int child = -1;                                  // index in the body's compound
    std::uint64_t version = ~0ull;
    std::uint32_t epoch = 0;  // bumped whenever its pairs end silently
    bool dead = false;
};

// One body's state. `attached` includes triggers and zero-size volumes; `solids` holds just the
// compound's children. A position in `solids` equals the child index only once the compound has
// been rebuilt; `dirty` marks the time in between.
struct BodyRec {
    Body* body = nullptr;
    GameObject* obj = nullptr;
    std::uint64_t order = 0;
    std::size_t slot = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<VolRec*> attached;  // enabled volumes moving with it
    std::vector<VolRec*> solids;    // compound children, in order
    bool in_world = false;
    bool kinematic = false;
    bool dirty = false;  // compound needs a rebuild
    std::uint64_t version = ~0ull;
    // The step and drags the current Bullet damping was worked out from. A step is positive, so -1
    // makes the first apply_forces work it out.
    float damp_dt = -1, damp_drag = -1, damp_angular = -1;
    bool dead = false;
};

// The pointers in the kept list stay good because purge drops a volume's pairs before its record
// is retired.
struct Pair {
    VolRec* a;  // a->order < b->order
    VolRec* b;
    bool trigger;
    vec3 point;
    vec3 normal;  // out of b, toward a
};

// Creation order, not address, so the order of events does not depend on where the records happen
// to lie in memory. collect and merge steps both need lists sorted by this.
bool pair_less(const Pair& x, const Pair& y) {
    if (x.a->order != y.a->order) return x.a->order < y.a->order;
    return x.b->order < y.b->order;
}
bool same_pair(const Pair& x, const Pair& y) {
    return x.a == y.a && x.b == y.b;
}

enum class Phase { Exit, Enter, Stay };

// A snapshot: handlers can change `pairs` while events go out, so the pair is copied. The epochs
// are those at collection time, and deliver drops the event once either volume has moved on.
struct Event {
    Phase phase;
    Pair pair;
    std::uint32_t epoch_a, epoch_b;
};

}  // namespace

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    Impl(World& w, PhysicsWorld& s) : world(w), self(s) {
        // Installed before any object is added, so no pair forms without passing the filter.
        dyn.getPairCache()->setOverlapFilterCallback(this);
        // Static volumes get their boxes refreshed when they move, not every step.
        dyn.setForceUpdateAllAabbs(false);
        dyn.setGravity(to_bt(self.gravity));
        applied_gravity = self.gravity;
        // Resting contacts settle this deep instead of creeping up to distance 0, where the
        // touching test (distance <= 0) would flicker.
        dyn.getSolverInfo().m_linearSlop = kRestingDepth;
    }
    // The records are declared after `dyn` and so are destroyed before it. Whatever is still in
    // the world has to be taken out here, or Bullet's own teardown would walk freed objects.
    ~Impl() override {
        // Objects may already be gone: touch only Bullet state here.
        for (auto* list : {&vols, &dead_vols})
            for (auto& v : *list)
                if (v && v->co && v->co->getBroadphaseHandle())
                    dyn.removeCollisionObject(v->co.get());
        for (auto* list : {&bodies, &dead_bodies})
            for (auto& b : *list)
                if (b && b->in_world) dyn.removeRigidBody(b->rb.get());
    }

    World& world;
    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Built from pointers to the four members above, so they must stay declared before it: they
    // are then constructed first and destroyed last.
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyRec>> bodies;  // registration order; null slots compacted
    std::vector<std::unique_ptr<VolRec>> vols;
    std::size_t holes = 0;
    // Removed records and replaced shapes live until no Bullet object or snapshot can see them.
    std::vector<std::unique_ptr<BodyRec>> dead_bodies;
    std::vector<std::unique_ptr<VolRec>> dead_vols;
    std::vector<std::unique_ptr<btCollisionShape>> retired_shapes;
    std::vector<BodyRec*> dirty;
    std::vector<Pair> pairs;  // touching after the last step, sorted
    // Per-step scratch, kept so a steady step allocates nothing.
    std::vector<Pair> cur;
    std::vector<Event> exits, enters, stays;
    std::uint64_t next_order = 0;
    bool dispatching = false;
    vec3 applied_gravity{0};

    // ---- filtering: a pair needs a body on one side, and two different ones
    static BodyRec* body_of(const btCollisionObject* co) {
        if (co->getUserIndex() == kBodyTag) return static_cast<BodyRec*>(co->getUserPointer());
        // A volume's own object answers with the body it rides, or null when it is static.
        return static_cast<VolRec*>(co->getUserPointer())->body;
    }
    // Bullet asks this when two boxes start to overlap, not on each step, and keeps the pair if
    // the answer is yes. Anything that changes the answer (a volume's body, or a body's solids
    // becoming empty or filled) must therefore take the object out of the world and add it again.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* c0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* c1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        BodyRec* b0 = body_of(c0);
        BodyRec* b1 = body_of(c1);
        if (!b0 && !b1) return false;
        if (b0 == b1) return false;
        // A body without solid volumes only carries triggers, which are objects of their own.
        if (c0->getUserIndex() == kBodyTag && b0->solids.empty()) return false;
        if (c1->getUserIndex() == kBodyTag && b1->solids.empty()) return false;
        return true;
    }

    // ---- bodies
    BodyRec* ensure_body(Body& b) {
        // Callers can ask freely: an existing record is returned as it is. Null means the object
        // is already removed, and refresh_vol then treats the volume as having no body.
        if (b.handle) return static_cast<BodyRec*>(b.handle);
        if (b.object().removed()) return nullptr;
        auto r = std::make_unique<BodyRec>();
        r->body = &b;
        r->obj = &b.object();
        r->order = next_order++;
        r->compound = std::make_unique<btCompoundShape>(false);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, r->compound.get());
        info.m_friction = kFriction;
        r->rb = std::make_unique<btRigidBody>(info);
        r->rb->setUserIndex(kBodyTag);
        r->rb->setUserPointer(r.get());
        // Bullet skips a pair when neither side is awake. Static volumes are put to sleep, so a
        // body at rest on one has to stay awake for its contact to go on.
        r->rb->forceActivationState(DISABLE_DEACTIVATION);
        const btTransform t = pose_of(*r->obj);
        r->rb->setWorldTransform(t);
        r->rb->setInterpolationWorldTransform(t);
        r->rb->setLinearVelocity(to_bt(b.velocity_));
        r->rb->setAngularVelocity(to_bt(b.angular_velocity_));
        r->version = r->obj->transform_version();
        b.handle = r.get();
        b.physics = &self;
        BodyRec* raw = r.get();
        raw->slot = bodies.size();
        bodies.push_back(std::move(r));
        // Properties before membership: refresh_body may add the body to the world, and it should
        // enter with its mass, flags and gravity set.
        apply_body(*raw);
        refresh_body(*raw);
        return raw;
    }

    void add_rb(BodyRec& r) {
        // With the filter callback installed, the pair cache asks needBroadphaseCollision instead
        // of comparing groups and masks, so these two arguments do not decide which pairs form.
        dyn.addRigidBody(r.rb.get(), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    }

    void set_mass_props(BodyRec& r) {
        btRigidBody& rb = *r.rb;
        if (r.kinematic) {
            rb.setMassProps(0, btVector3(0, 0, 0));
        } else {
            // Bullet reads zero mass as immovable, so a dynamic body is held at 1e-6 or more. The
            // fallback inertia is that of a cube of side 1: m / 12 × (1 + 1) = m / 6 about each
            // axis.
            const float m = std::max(r.body->mass_, 1e-6f);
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

    // Mass, kinematic switch, gravity and frozen axes from the Body.
    void apply_body(BodyRec& r) {
        Body& b = *r.body;
        btRigidBody& rb = *r.rb;
        const bool was_in = r.in_world;
        if (b.kinematic_ != r.kinematic) {
            // Out before the flags change and back in at the end, once mass, flags and gravity fit
            // the new mode, so its pairs are formed afresh.
            if (was_in) dyn.removeRigidBody(&rb);
            r.in_world = false;
            r.kinematic = b.kinematic_;
            // Cleared on both sides: the Bullet body must not carry its old speed into the new
            // mode, and the Body must not report it before the next step.
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            b.velocity_ = vec3(0);
            b.angular_velocity_ = vec3(0);
            // Kinematic velocity is measured from here on, not from an old pose.
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
        }
        set_mass_props(r);
        if (b.gravity_ && !r.kinematic) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(to_bt(applied_gravity));
        } else {
            // It takes both: the flag keeps Bullet from handing out the world's gravity again when
            // the body is added or the world's gravity changes, and the zero clears what the body
            // already had.
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
        const btVector3 factor(b.freeze_[0] ? 0 : 1, b.freeze_[1] ? 0 : 1, b.freeze_[2] ? 0 : 1);
        rb.setAngularFactor(factor);
        // Bullet only filters impulses by the factor; a spin already there would go on.
        rb.setAngularVelocity(rb.getAngularVelocity() * factor);
        if (was_in && !r.in_world) {
            add_rb(r);
            r.in_world = true;
        }
    }

    // In the world exactly while its object is active.
    void refresh_body(BodyRec& r) {
        const bool want = r.obj->active();
        if (want == r.in_world) return;
        if (want) {
            // The object may have moved while the body was out, and sync skips bodies that are not
            // in the world, so the pose is read afresh. Setting both transforms keeps the jump
            // from being taken for speed.
            const btTransform t = pose_of(*r.obj);
            r.rb->setWorldTransform(t);
            r.rb->setInterpolationWorldTransform(t);
            r.version = r.obj->transform_version();
            add_rb(r);
        } else {
            dyn.removeRigidBody(r.rb.get());
        }
        r.in_world = want;
    }

    // Builds a new compound with the children in the order of `solids`, which vol_of needs to turn
    // a contact's child index back into a volume. Adding the body again also makes the overlap
    // filter judge its pairs anew, as it must when `solids` went from empty to filled or back.
    // With more than 8 children the compound gets a box tree of its own.
    void rebuild(BodyRec& r) {
        r.dirty = false;
        auto nc = std::make_unique<btCompoundShape>(r.solids.size() > 8,
                                                    static_cast<int>(r.solids.size()));
        for (std::size_t i = 0; i < r.solids.size(); ++i) {
            r.solids[i]->child = static_cast<int>(i);
            nc->addChildShape(r.solids[i]->local, r.solids[i]->bshape.get());
        }
        // Out and back in, so no pair keeps a manifold of the old shape.
        if (r.in_world) dyn.removeRigidBody(r.rb.get());
        r.rb->setCollisionShape(nc.get());
        retired_shapes.push_back(std::move(r.compound));
        r.compound = std::move(nc);
        // Inertia comes from the compound's children, so it is worked out again for the new set,
        // and after `r.compound` has been replaced.
        set_mass_props(r);
        if (r.in_world) add_rb(r);
    }

    // The flag keeps a body in the list once however many of its volumes change, so ten changes
    // between two flushes cost one rebuild.
    void mark_dirty(BodyRec& r) {
        if (r.dirty) return;
        r.dirty = true;
        dirty.push_back(&r);
    }

    // Compounds up to date, graveyards emptied when nothing can refer to them.
    void flush() {
        // Rebuilding comes before the graveyards are emptied: until then a compound may still
        // point at a retired child shape. The list is cleared before dead bodies are freed, since
        // it can hold pointers to them.
        for (BodyRec* r : dirty)
            if (!r->dead && r->dirty) rebuild(*r);
        dirty.clear();
        // During dispatch the collected events still point at volume records. A handler that casts
        // a ray gets here too: it gets fresh compounds, but nothing is freed until the flush at
        // the end of the step.
        if (dispatching) return;
        retired_shapes.clear();
        dead_vols.clear();
        dead_bodies.clear();
    }

    void destroy_body(BodyRec& r) {
        // Loops over a copy, because destroy_vol detaches the volume and so erases it from
        // `attached`. Volumes of other objects riding this body go too; their handles become null,
        // so a later remove_object passes over them.
        for (VolRec* v : std::vector<VolRec*>(r.attached)) destroy_vol(*v);
        if (r.in_world) dyn.removeRigidBody(r.rb.get());
        r.in_world = false;
        r.dead = true;
        r.body->handle = nullptr;
        r.body->physics = nullptr;
        // Leaves a null in the slot instead of shifting the vector, so the slots of the other
        // records stay right until compact renumbers them.
        dead_bodies.push_back(std::move(bodies[r.slot]));
        ++holes;
    }

    // ---- volumes
    VolRec* ensure_vol(Collider& c) {
        if (c.handle) return static_cast<VolRec*>(c.handle);
        auto v = std::make_unique<VolRec>();
        v->col = &c;
        v->obj = &c.object();
        v->order = next_order++;
        c.handle = v.get();
        c.physics = &self;
        VolRec* raw = v.get();
        raw->slot = vols.size();
        vols.push_back(std::move(v));
        refresh_vol(*raw);
        return raw;
    }

    // The center goes through the object's full transform, scale included, while the rotation is
    // taken alone. The scale of the shape itself is already in its dimensions.
    btTransform world_pose(const VolRec& v) const {
        return btTransform(to_bt(v.obj->rotation()), to_bt(v.obj->transform_point(v.center)));
    }
    // Where Bullet has the volume now, which is what rays are tested against. A move made by code
    // shows here once sync or refresh_vol has carried it over, not before.
    btTransform current_pose(const VolRec& v) const {
        switch (v.placed) {
            case Placement::Static:
            case Placement::BodyTrigger:
                return v.co->getWorldTransform();
            case Placement::BodySolid:
                return v.body->rb->getWorldTransform() * v.local;
            case Placement::Out:
                break;
        }
        return world_pose(v);
    }

    bool params_changed(const VolRec& v) const {
        const Collider& c = *v.col;
        return c.shape != v.shape || c.size != v.size || c.radius != v.radius ||
               c.height != v.height || c.center != v.center;
    }

    std::unique_ptr<btCollisionShape> make_shape(const ShapeDims& d) const {
        switch (d.shape) {
            case Shape::Box: {
                auto s = std::make_unique<btBoxShape>(to_bt(d.half));
                // A margin of 0.01 would be large against a thin box, so it is capped at a fifth
                // of the smallest half extent: a half extent of 0.02 gives 0.004, and from 0.05 up
                // the full 0.01 applies.
                s->setMargin(std::min(kBoxMargin, 0.2f * std::min({d.half.x, d.half.y, d.half.z})));
                return s;
            }
            case Shape::Sphere:
                return std::make_unique<btSphereShape>(d.radius);
            case Shape::Capsule:
                // Bullet's capsule height is the distance between the centers of the two end
                // spheres, without the caps, hence twice the half line.
                return std::make_unique<btCapsuleShape>(d.radius, 2 * d.half_line);
        }
        return nullptr;
    }

    // Contacts of this volume end without exit events.
    void purge(VolRec& v) {
        // Both parts are needed. Erasing the pairs keeps the next step from reporting exits; the
        // new epoch makes events already collected in this step fail the check in deliver. If the
        // volumes touch again later, that counts as a new enter.
        ++v.epoch;
        std::erase_if(pairs, [&](const Pair& p) { return p.a == &v || p.b == &v; });
    }

    void detach(VolRec& v) {
        if (!v.body) return;
        std::erase(v.body->attached, &v);
        v.body = nullptr;
    }

    void take_out(VolRec& v) {
        switch (v.placed) {
            case Placement::Static:
            case Placement::BodyTrigger:
                if (v.co->getBroadphaseHandle()) dyn.removeCollisionObject(v.co.get());
                break;
            case Placement::BodySolid:
                // Needs the body the volume was placed with, so refresh_vol calls this before it
                // changes `v.body`. The old compound goes on using the shape until the rebuild,
                // which is why shapes are retired and not freed at once.
                std::erase(v.body->solids, &v);
                mark_dirty(*v.body);
                break;
            case Placement::Out:
                break;
        }
        v.placed = Placement::Out;
    }

    // Expects the volume to be out, with `body`, `trigger` and `bshape` already up to date: the
    // collision flags, the overlap filter and the local pose are all taken from them.
    void put_in(VolRec& v, Placement where) {
        v.placed = where;
        if (where == Placement::Out) return;
        if (where == Placement::BodySolid) {
            // Both poses come from the objects, not from Bullet: the rigid body may hold a slight
            // turn that write_back has not passed on, and that must not leak into the offset.
            v.local = pose_of(*v.body->obj).inverse() * world_pose(v);
            v.body->solids.push_back(&v);
            mark_dirty(*v.body);
            return;
        }
        if (!v.co) {
            v.co = std::make_unique<btCollisionObject>();
            v.co->setUserIndex(kVolumeTag);
            v.co->setUserPointer(&v);
            v.co->setFriction(kFriction);
        }
        v.co->setCollisionShape(v.bshape.get());
        // A trigger still gets contact points, which touching needs, but the solver does not push
        // anything apart because of it.
        int flags = v.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (where == Placement::Static) {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            v.co->setCollisionFlags(flags);
            v.co->setWorldTransform(world_pose(v));
            // Asleep, so the per-step box refresh skips it; bodies are always awake.
            v.co->forceActivationState(ISLAND_SLEEPING);
        } else {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            v.co->setCollisionFlags(flags);
            v.local = pose_of(*v.body->obj).inverse() * world_pose(v);
            v.co->setWorldTransform(v.body->rb->getWorldTransform() * v.local);
            v.co->forceActivationState(DISABLE_DEACTIVATION);
        }
        dyn.addCollisionObject(v.co.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
    }

    // Follow a code move without rebuilding anything.
    void place(VolRec& v) {
        switch (v.placed) {
            case Placement::Static:
                v.co->setWorldTransform(world_pose(v));
                dyn.updateSingleAabb(v.co.get());
                break;
            case Placement::BodyTrigger:
                v.local = pose_of(*v.body->obj).inverse() * world_pose(v);
                v.co->setWorldTransform(v.body->rb->getWorldTransform() * v.local);
                dyn.updateSingleAabb(v.co.get());
                break;
            case Placement::BodySolid:
                v.local = pose_of(*v.body->obj).inverse() * world_pose(v);
                // With a rebuild pending, `v.child` may no longer match the compound. The rebuild
                // reads `v.local` anyway, so storing it is enough.
                if (!v.body->dirty) {
                    v.body->compound->updateChildTransform(v.child, v.local, true);
                    if (v.body->in_world) dyn.updateSingleAabb(v.body->rb.get());
                }
                break;
            case Placement::Out:
                break;
        }
    }

    // Brings a volume in line with its collider and object: enabled, trigger, body, size, pose.
    void refresh_vol(VolRec& v) {
        // Works out what the volume should be, then takes the cheapest way there. If placement,
        // geometry, body or trigger state differ, it is taken out, updated and put back in;
        // otherwise place just moves it. Calling it with nothing changed is harmless.
        Collider& c = *v.col;
        GameObject& o = *v.obj;
        const bool enabled = c.enabled() && o.active() && !v.dead;
        BodyRec* body = nullptr;
        if (enabled)
            if (Body* b = c.attached_body()) body = ensure_body(*b);
        const bool trigger = c.trigger();
        // A mirrored object has negative scale but the same size, so only the magnitude counts for
        // the shape.
        const vec3 scale = glm::abs(o.lossy_scale());
        const bool geometry = params_changed(v) || scale != v.scale;

        // Switched off, deactivated, turned into or out of a trigger, or moved to another body.
        if (v.enabled && (!enabled || trigger != v.trigger || body != v.body)) purge(v);

        const bool regeometry = geometry || !v.built;
        std::optional<ShapeDims> dims;
        if (regeometry) dims = scaled_dims(c, scale);
        const bool degenerate = regeometry ? !dims : v.degenerate;
        // Zero scale takes it out of the world but keeps its pairs, which then end with exits.
        Placement want = Placement::Out;
        if (enabled && !degenerate)
            want = body ? (trigger ? Placement::BodyTrigger : Placement::BodySolid)
                        : Placement::Static;

        if (want != v.placed || regeometry || body != v.body || trigger != v.trigger) {
            // The order matters: take out while `v.body` is still the old one, then switch body,
            // trigger and shape, then put in with the new values.
            take_out(v);
            if (body != v.body) {
                detach(v);
                if (body) {
                    v.body = body;
                    body->attached.push_back(&v);
                }
            }
            v.trigger = trigger;
            if (regeometry) {
                v.built = true;
                v.degenerate = !dims;
                v.shape = c.shape;
                v.size = c.size;
                v.radius = c.radius;
                v.height = c.height;
                v.center = c.center;
                v.scale = scale;
            }
            if (dims) {
                v.dims = *dims;
                // The old shape may still be a child of a compound or set on the collision object,
                // so it is parked until the next flush outside dispatch.
                if (v.bshape) retired_shapes.push_back(std::move(v.bshape));
                v.bshape = make_shape(*dims);
                if (v.co) v.co->setCollisionShape(v.bshape.get());
            }
            put_in(v, want);
        } else {
            place(v);
        }
        v.enabled = enabled;
        v.version = o.transform_version();
    }

    // The pairs go first, so no exit is reported for a destroyed volume. With the collider's
    // handle cleared, later calls for it find nothing to do, and the record itself lives on among
    // the dead for events still being delivered.
    void destroy_vol(VolRec& v) {
        purge(v);
        take_out(v);
        detach(v);
        v.dead = true;
        v.col->handle = nullptr;
        v.col->physics = nullptr;
        if (v.bshape) retired_shapes.push_back(std::move(v.bshape));
        dead_vols.push_back(std::move(vols[v.slot]));
        ++holes;
    }

    // Closes the gaps left by destroyed records, keeping registration order. Run at the start of a
    // step, because the loops that follow use the entries without checking for null.
    void compact() {
        if (!holes) return;
        std::erase(bodies, nullptr);
        std::erase(vols, nullptr);
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
        for (std::size_t i = 0; i < vols.size(); ++i) vols[i]->slot = i;
        holes = 0;
    }

    // ---- the step
    // Code moves in: dynamic bodies teleport, kinematic bodies and static volumes follow.
    void sync() {
        compact();
        if (self.gravity != applied_gravity) {
            applied_gravity = self.gravity;
            dyn.setGravity(to_bt(applied_gravity));
        }
        // Bodies go before volumes: a trigger riding a body is placed from the rigid body's
        // transform, which must already be the new one.
        for (auto& r : bodies) {
            if (!r->in_world) continue;
            const std::uint64_t ver = r->obj->transform_version();
            if (ver == r->version) continue;
            r->version = ver;
            const btTransform t = pose_of(*r->obj);
            // For a kinematic body the gap between the two transforms becomes its velocity: moved
            // by 0.1 before a step of 0.02, it pushes others at 5 units per second.
            r->rb->setWorldTransform(t);
            // Kinematic bodies keep the old pose here so Bullet derives their velocity.
            if (!r->kinematic) r->rb->setInterpolationWorldTransform(t);
            dyn.updateSingleAabb(r->rb.get());
        }
        // The version catches moves and the comparison catches edits to the collider's size,
        // radius, height, center or shape, which are plain fields and announce nothing themselves.
        for (std::size_t i = 0; i < vols.size(); ++i) {
            VolRec& v = *vols[i];
            if (v.obj->transform_version() != v.version || params_changed(v)) refresh_vol(v);
        }
        flush();
    }

    void apply_forces(float dt) {
        for (auto& r : bodies) {
            Body& b = *r->body;
            if (!r->in_world || r->kinematic) {
                // Forces on a body that is inactive or kinematic are dropped, not saved up, so
                // they do not all hit at once when it becomes dynamic or active again.
                b.pending_force_ = vec3(0);
                continue;
            }
            if (b.pending_force_ != vec3(0)) r->rb->applyCentralForce(to_bt(b.pending_force_));
            b.pending_force_ = vec3(0);
            // Drag scales velocity by (1 - drag × step) each step; Bullet damps by (1 - c)^step.
            if (r->damp_dt != dt || r->damp_drag != b.drag || r->damp_angular != b.angular_drag) {
                // Turns a loss per step into Bullet's loss per second. With drag 0.5 and a step of
                // 0.02, keep is 0.99 and c = 1 - 0.99^50, about 0.395; Bullet then scales by (1 -
                // 0.395)^0.02, which is 0.99 again. The clamp stops a large drag × step from
                // turning the velocity around.
                auto coef = [dt](float drag) {
                    const float keep = std::clamp(1 - drag * dt, 0.0f, 1.0f);
                    return 1 - std::pow(keep, 1 / dt);
                };
                r->rb->setDamping(coef(b.drag), coef(b.angular_drag));
                r->damp_dt = dt;
                r->damp_drag = b.drag;
                r->damp_angular = b.angular_drag;
            }
        }
    }

    // q and -q are the same rotation, so one is flipped when they point apart; without that, an
    // unturned body could look as if it had turned fully.
    static bool rotation_moved(quat a, quat b) {
        if (glm::dot(a, b) < 0) b = -b;
        constexpr float kEps = 1e-6f;
        return std::fabs(a.x - b.x) > kEps || std::fabs(a.y - b.y) > kEps ||
               std::fabs(a.z - b.z) > kEps || std::fabs(a.w - b.w) > kEps;
    }

    // Dynamic motion back to the objects, without it counting as a code move next step.
    void write_back() {
        for (auto& r : bodies) {
            if (!r->in_world) continue;
            Body& b = *r->body;
            btRigidBody& rb = *r->rb;
            b.velocity_ = to_gl(rb.getLinearVelocity());
            b.angular_velocity_ = to_gl(rb.getAngularVelocity());
            if (r->kinematic) continue;
            GameObject& o = *r->obj;
            btTransform& t = rb.getWorldTransform();
            const vec3 p = to_gl(t.getOrigin());
            const bool frozen = b.freeze_[0] && b.freeze_[1] && b.freeze_[2];
            const quat cur = o.rotation();
            bool turn = false;
            quat q = cur;
            if (frozen) {
                // Bullet's matrix round trip would drift; keep the rotation code gave it.
                t.setRotation(to_bt(cur));
            } else {
                q = to_gl(t.getRotation());
                turn = rotation_moved(cur, q);
            }
            const bool move = p != o.position();
            // Small turns stay in Bullet; writing them would drop the object's Euler memo.
            if (move && turn) {
                o.set_position_and_rotation(p, q);
            } else if (move) {
                o.set_position(p);
            } else if (turn) {
                o.set_rotation(q);
            }
            // Read after the writes above, so sync sees a change only if code moves the object
            // later. The attached volumes get the same treatment, as their objects may have moved
            // along with the body.
            r->version = o.transform_version();
            for (VolRec* v : r->attached) {
                v->version = v->obj->transform_version();
                if (v->placed == Placement::BodyTrigger) {
                    v->co->setWorldTransform(t * v->local);
                    dyn.updateSingleAabb(v->co.get());
                }
            }
            // Ray casts between steps see where the body is now.
            dyn.updateSingleAabb(&rb);
        }
    }

    // Turns one side of a contact into a volume. For a body the index is the compound child; when
    // it is out of range, a lone solid is the only possible answer, and with several the result is
    // null and touching skips the contact.
    VolRec* vol_of(const btCollisionObject* co, int index) const {
        if (co->getUserIndex() == kVolumeTag) return static_cast<VolRec*>(co->getUserPointer());
        auto* r = static_cast<BodyRec*>(co->getUserPointer());
        if (index >= 0 && index < static_cast<int>(r->solids.size())) return r->solids[index];
        return r->solids.size() == 1 ? r->solids[0] : nullptr;
    }

    // Pairs touching now: a manifold keeps points up to its breaking distance, so only a point
    // at distance <= 0 counts.
    void touching() {
        cur.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m =
                const_cast<btCollisionDispatcher&>(dispatcher).getManifoldByIndexInternal(i);
            int best = -1;
            // Starting at 0 with <= lets in a point at exactly 0 and refuses separated ones.
            // Distances 0.01, -0.001 and -0.003 select the third, the deepest.
            float depth = 0;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const float d = m->getContactPoint(k).getDistance();
                if (d <= depth) {
                    depth = d;
                    best = k;
                }
            }
            if (best < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(best);
            VolRec* a = vol_of(m->getBody0(), pt.m_index0);
            VolRec* b = vol_of(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            vec3 normal = to_gl(pt.m_normalWorldOnB);
            const vec3 point = to_gl((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet may list the two sides either way round. Sorting them by creation order gives
            // a pair one form in all steps, and the normal is flipped with them so that it still
            // points out of b.
            if (a->order > b->order) {
                std::swap(a, b);
                normal = -normal;
            }
            cur.push_back(Pair{a, b, a->trigger || b->trigger, point, normal});
        }
        // Two volumes can have more than one manifold between them; sorting puts the repeats side
        // by side, so one entry per pair is left for the comparison with the last step.
        std::sort(cur.begin(), cur.end(), pair_less);
        cur.erase(std::unique(cur.begin(), cur.end(), same_pair), cur.end());
    }

    // Into `exits`: exits first, so a flag cleared on leaving one volume is set again by staying
    // in another; then enters, then stays.
    void events() {
        exits.clear();
        enters.clear();
        stays.clear();
        auto ev = [](Phase ph, const Pair& p) { return Event{ph, p, p.a->epoch, p.b->epoch}; };
        // Merges two sorted lists. With (1,2) and (1,4) touching before and (1,2) and (1,3) now,
        // (1,2) stays, (1,3) enters and stays, and (1,4) exits. They go out as exit (1,4), enter
        // (1,3), stay (1,2), stay (1,3).
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < cur.size()) {
            if (j == cur.size() || (i < pairs.size() && pair_less(pairs[i], cur[j]))) {
                exits.push_back(ev(Phase::Exit, pairs[i++]));
            } else if (i == pairs.size() || pair_less(cur[j], pairs[i])) {
                enters.push_back(ev(Phase::Enter, cur[j]));
                stays.push_back(ev(Phase::Stay, cur[j++]));
            } else {
                stays.push_back(ev(Phase::Stay, cur[j++]));
                ++i;
            }
        }
        exits.insert(exits.end(), enters.begin(), enters.end());
        exits.insert(exits.end(), stays.begin(), stays.end());
    }

    vec3 velocity_of(const VolRec& v) const {
        // The linear velocity of the body's center; spin is not counted, and a static volume reads
        // as zero.
        return v.body ? to_gl(v.body->rb->getLinearVelocity()) : vec3(0);
    }

    // One side of a pair: `self` hears about `other`. Handlers may switch volumes off or
    // deactivate objects, so validity is checked before every call.
    void deliver(const Event& e, bool side_a) {
        VolRec* me = side_a ? e.pair.a : e.pair.b;
        VolRec* other = side_a ? e.pair.b : e.pair.a;
        auto valid = [&] {
            return !e.pair.a->dead && !e.pair.b->dead && e.pair.a->epoch == e.epoch_a &&
                   e.pair.b->epoch == e.epoch_b;
        };
        if (!valid()) return;
        Collision hit;
        if (!e.pair.trigger) {
            hit.collider = other->col;
            hit.object = other->body ? other->body->obj : other->obj;
            hit.point = e.pair.point;
            hit.normal = side_a ? e.pair.normal : -e.pair.normal;
            hit.relative_velocity = velocity_of(*other) - velocity_of(*me);
        }
        // The volume's own object hears the event first, then the object of the body it rides.
        // When they are the same object it is told once.
        GameObject* targets[2] = {me->obj, me->body ? me->body->obj : nullptr};
        if (targets[1] == targets[0]) targets[1] = nullptr;
        for (GameObject* target : targets) {
            if (!target) continue;
            // Components added by a handler do not hear the event under way, as the count is taken
            // beforehand; the second test covers a list that has become shorter.
            const std::size_t n = target->components().size();
            for (std::size_t k = 0; k < n && k < target->components().size(); ++k) {
                if (!valid()) return;
                Component& c = *target->components()[k];
                Collider& oc = *other->col;
                switch (e.phase) {
                    case Phase::Enter:
                        e.pair.trigger ? c.on_trigger_enter(oc) : c.on_collision_enter(hit);
                        break;
                    case Phase::Stay:
                        e.pair.trigger ? c.on_trigger_stay(oc) : c.on_collision_stay(hit);
                        break;
                    case Phase::Exit:
                        e.pair.trigger ? c.on_trigger_exit(oc) : c.on_collision_exit(hit);
                        break;
                }
            }
        }
    }

    void dispatch() {
        touching();
        events();
        // Swapped before any handler runs, so a purge made by a handler acts on the list the next
        // step will compare with. `cur` keeps the old list's storage for reuse.
        pairs.swap(cur);
        dispatching = true;
        for (const Event& e : exits) {
            deliver(e, true);
            deliver(e, false);
        }
        dispatching = false;
    }

    void step(float dt) {
        // Also turns away NaN. Returning before apply_forces leaves the pending forces for the
        // next real step, and keeps 1 / dt there finite.
        if (!(dt > 0)) return;
        sync();
        apply_forces(dt);
        // With zero substeps allowed, Bullet advances once by exactly dt instead of saving up time
        // and interpolating, so the poses written back are the simulated ones.
        dyn.stepSimulation(dt, 0, dt);
        write_back();
        dispatch();
        flush();
    }

    // ---- rays
    struct RayCallback : btBroadphaseRayCallback {
        const Impl* impl = nullptr;
        vec3 from{0}, dir{0};
        float best = 0;
        unsigned mask = 0;
        bool triggers = true;
        const VolRec* hit = nullptr;
        vec3 normal{0};

        void test(const VolRec& v) {
            if (v.placed == Placement::Out) return;
            const int layer = v.obj->layer();
            if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) return;
            if (v.trigger && !triggers) return;
            const btTransform t = impl->current_pose(v);
            const btMatrix3x3& basis = t.getBasis();
            // The ray is moved into the volume's frame. The pose is rigid, so lengths are
            // unchanged and hits on different volumes can be compared by `t`.
            const vec3 o = to_gl(basis.transpose() * (to_bt(from) - t.getOrigin()));
            const vec3 d = to_gl(basis.transpose() * to_bt(dir));
            auto h = ray_shape(v.dims, o, d, best);
            if (!h) return;
            // Ties go to the earlier volume, whatever order the tree yields them in.
            if (hit && h->t == best && v.order > hit->order) return;
            // Shortens the reach for the volumes still to come, while `m_lambda_max` stays as it
            // was: the tree goes on offering boxes along the whole ray.
            best = h->t;
            hit = &v;
            normal = to_gl(basis * to_bt(h->normal));
        }
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (co->getUserIndex() == kVolumeTag) {
                test(*static_cast<const VolRec*>(co->getUserPointer()));
            } else {
                for (const VolRec* v : static_cast<const BodyRec*>(co->getUserPointer())->solids)
                    test(*v);
            }
            return true;
        }
    };

    std::optional<RayHit> raycast(vec3 origin, vec3 direction, float length, unsigned mask) {
        const float len2 = glm::dot(direction, direction);
        if (!(len2 > 0) || !(length > 0)) return std::nullopt;
        // Volumes may have changed since the last step; the compounds, and with them the boxes in
        // the tree, have to be current before the tree is asked.
        flush();
        length = std::min(length, kMaxRay);
        RayCallback cb;
        cb.impl = this;
        cb.from = origin;
        cb.dir = direction / std::sqrt(len2);
        cb.best = length;
        cb.mask = mask;
        cb.triggers = self.rays_hit_triggers;
        for (int i = 0; i < 3; ++i) {
            // Set up for the tree's box test: a zero component gets a huge inverse instead of a
            // division by zero, and the signs tell it which face of a box the ray meets first.
            cb.m_rayDirectionInverse[i] = cb.dir[i] == 0 ? BT_LARGE_FLOAT : 1 / cb.dir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
        }
        // The tree's box test is strict at the far end; pad it so a surface at exactly the
        // ray's reach gets to the exact test, which keeps the true length.
        const float reach = length * 1.001f + 0.001f;
        cb.m_lambda_max = reach;
        const vec3 to = origin + cb.dir * reach;
        broadphase.rayTest(to_bt(origin), to_bt(to), cb);
        if (!cb.hit) return std::nullopt;
        RayHit hit;
        hit.object = cb.hit->obj;
        hit.collider = cb.hit->col;
        hit.distance = cb.best;
        hit.point = origin + cb.dir * cb.best;
        hit.normal = cb.normal;
        return hit;
    }
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world, *this)) {}
PhysicsWorld::~PhysicsWorld() = default;

// The body goes first, then its object's colliders. Things that already have a record are left as
// they are.
void PhysicsWorld::add_object(GameObject& obj) {
    if (obj.removed()) return;
    if (Body* b = obj.body()) impl_->ensure_body(*b);
    for (auto& c : obj.colliders()) impl_->ensure_vol(*c);
}

void PhysicsWorld::remove_object(GameObject& obj) {
    for (auto& c : obj.colliders())
        if (c->handle) impl_->destroy_vol(*static_cast<VolRec*>(c->handle));
    if (Body* b = obj.body())
        if (b->handle) impl_->destroy_body(*static_cast<BodyRec*>(b->handle));
}

// Deactivating ends the contacts without exit events, since refresh_vol purges them; on
// activating, volumes that touch are reported as entering.
void PhysicsWorld::set_object_active(GameObject& obj, bool /*active*/) {
    // The world reports each object of a subtree whose activity changes, parents first.
    if (Body* b = obj.body())
        if (b->handle) impl_->refresh_body(*static_cast<BodyRec*>(b->handle));
    for (auto& c : obj.colliders())
        if (c->handle) impl_->refresh_vol(*static_cast<VolRec*>(c->handle));
}

void PhysicsWorld::step(float dt) {
    impl_->step(dt);
}

std::optional<RayHit> PhysicsWorld::raycast(vec3 origin, vec3 direction, float length,
                                            unsigned layer_mask) const {
    return impl_->raycast(origin, direction, length, layer_mask);
}

GameObject* PhysicsWorld::pick(vec2 pixel, vec2 screen) const {
    GameObject* cam = impl_->world.main_camera();
    if (!cam || !(screen.x > 0) || !(screen.y > 0)) return nullptr;
    Camera defaults;
    const Camera& c = cam->camera() ? *cam->camera() : defaults;
    const float tan_half = std::tan(glm::radians(c.fov) * 0.5f);
    // Maps the pixel to -1..1 on both axes, then to a point one unit in front of the camera. The
    // field of view is vertical, so x is widened by the aspect ratio.
    const vec2 ndc = pixel / screen * 2.0f - 1.0f;
    const vec3 local(ndc.x * tan_half * screen.x / screen.y, ndc.y * tan_half, 1);
    const vec3 dir = glm::normalize(cam->rotation() * local);
    // From the near plane to the far plane, as the camera sees it.
    const float scale = glm::length(local);
    // The planes are depths along the view axis, while the ray leaves at an angle, so they are
    // stretched by the length of `local`. With a 90 degree view on 800 × 600, pixel (800, 300)
    // gives local (1.33, 0, 1) and scale 1.67, so a near plane of 0.3 starts the ray 0.5 along.
    const vec3 origin = cam->position() + dir * (c.near_plane * scale);
    auto hit = raycast(origin, dir, (c.far_plane - c.near_plane) * scale);
    return hit ? hit->object : nullptr;
}

void PhysicsWorld::body_changed(Body& b) {
    if (!b.handle) return;
    auto& r = *static_cast<BodyRec*>(b.handle);
    impl_->apply_body(r);
    impl_->refresh_body(r);
}

void PhysicsWorld::collider_changed(Collider& c) {
    if (c.handle) impl_->refresh_vol(*static_cast<VolRec*>(c.handle));
}

void PhysicsWorld::body_velocity_changed(Body& b) {
    if (!b.handle) return;
    auto& r = *static_cast<BodyRec*>(b.handle);
    // Goes straight to Bullet, so the next step starts from the new value; write_back later
    // replaces the Body's copy with what the simulation made of it.
    r.rb->setLinearVelocity(to_bt(b.velocity_));
    // Frozen axes do not turn, whatever code asks.
    r.rb->setAngularVelocity(to_bt(b.angular_velocity_) * r.rb->getAngularFactor());
}

}  // namespace engine
