/*
 * Keeps the physics server's bodies and volumes in step with the scene's Body and Collider parts.
 * Each part sits in a dense list for the passes and in a table by server slot, which leads from an
 * id in an event or ray hit back to its part. A step carries code moves in, simulates, writes
 * motion back to the objects and then delivers contacts to components. Transform stamps kept on
 * each part tell code moves from the motion physics wrote itself. Removal leaves null holes in the
 * lists until the next sync closes them.
 */
#include "engine/scene/physics_world.h"

#include "engine/base/profile.h"

#include <cmath>

#include "engine/base/prefetch.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
namespace {

physics::Pose pose_of(const GameObject& o) {
    return physics::Pose{o.position(), o.rotation()};
}

physics::BodyProps props_of(const Body& b) {
    return physics::BodyProps{b.mass(), b.gravity(), b.kinematic(), b.freeze_rotation()};
}

// Index 5 put into an empty table makes six slots, the first five null.
template <class T, class Id>
void put(std::vector<T*>& by_slot, Id id, T* what) {
    if (by_slot.size() <= id.index) by_slot.resize(id.index + 1, nullptr);
    by_slot[id.index] = what;
}

// The passes over every body or volume wait on memory, not arithmetic: the parts a few entries
// ahead and their objects a few less are asked for early. Null entries are holes.
template <class T>
void ahead(const std::vector<T*>& list, std::size_t i) {
    // The object is reached through its part, so the part must arrive first: round 0 asks for part
    // 16, and round 8 reads it to ask for its object.
    constexpr std::size_t kParts = 16, kObjects = 8;
    if (i + kParts < list.size() && list[i + kParts]) prefetch(list[i + kParts]);
    if (i + kObjects < list.size() && list[i + kObjects])
        prefetch(list[i + kObjects]->object().transform_address());
}

bool rotation_moved(quat a, quat b) {
    // q and -q are the same rotation, so the signs are aligned before comparing.
    if (glm::dot(a, b) < 0) b = -b;
    constexpr float kEps = 1e-6f;
    return std::fabs(a.x - b.x) > kEps || std::fabs(a.y - b.y) > kEps ||
           std::fabs(a.z - b.z) > kEps || std::fabs(a.w - b.w) > kEps;
}

}  // namespace

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;

// ---- bodies and volumes by object

physics::BodyId PhysicsWorld::ensure_body(Body& b) {
    // Calling again just returns the id. A removed object gets an empty one.
    if (b.id_) return b.id_;
    GameObject& o = b.object();
    if (o.removed()) return {};
    physics::BodyStart start;
    // Whatever was set on the Body before it joined goes over in one piece: drag, velocities and
    // the force gathered so far.
    start.props = props_of(b);
    start.drag = {b.drag_, b.angular_drag_};
    start.pose = pose_of(o);
    start.velocity = b.velocity_;
    start.angular_velocity = b.angular_velocity_;
    start.force = b.pending_force_;
    start.active = o.active();
    // Handed over above; left in place it could be applied a second time.
    b.pending_force_ = vec3(0);
    b.id_ = server_.create_body(start);
    // Bodies start dynamic: turning kinematic stops them.
    if (b.kinematic_) {
        b.velocity_ = vec3(0);
        b.angular_velocity_ = vec3(0);
    }
    // The server was just given this pose, so the next sync need not move the body.
    b.version_ = o.transform_version();
    // Lets forget clear the list entry without a search.
    b.slot_ = bodies_.size();
    bodies_.push_back(&b);
    put(body_by_slot_, b.id_, &b);
    return b.id_;
}

void PhysicsWorld::ensure_volume(Collider& c) {
    if (c.id_) return;
    c.id_ = server_.create_volume();
    // The id and both entries are set before refresh, which sends the full state under that id.
    c.slot_ = volumes_.size();
    volumes_.push_back(&c);
    put(volume_by_slot_, c.id_, &c);
    refresh(c);
}

// The volume as its collider and object stand now: enabled, trigger, body, size, pose.
void PhysicsWorld::refresh(Collider& c) {
    GameObject& o = c.object();
    physics::VolumeState s;
    s.enabled = c.enabled() && o.active();
    if (s.enabled)
        if (Body* b = c.attached_body()) s.body = ensure_body(*b);
    s.trigger = c.trigger();
    s.layer = o.layer();
    s.geometry = c.geometry();
    // A mirrored object has negative scale, while the size sent must be positive: -2 goes in as 2.
    s.scale = glm::abs(o.lossy_scale());
    // The centre is in the object's own space, so it moves, turns and scales with the object.
    s.pose = physics::Pose{o.transform_point(c.center), o.rotation()};
    if (s.body) s.body_pose = pose_of(body_by_slot_[s.body.index]->object());
    server_.update(c.id_, s);
    // What sync compares to decide whether the volume needs another refresh.
    c.synced_ = s.geometry;
    c.version_ = o.transform_version();
}

void PhysicsWorld::activate(Body& b) {
    GameObject& o = b.object();
    // The stamp is taken only if the server reports true; otherwise a code move stays visible to
    // sync.
    if (server_.set_active(b.id_, o.active(), pose_of(o))) b.version_ = o.transform_version();
}

void PhysicsWorld::forget(Collider& c) {
    server_.destroy_volume(c.id_);
    volume_by_slot_[c.id_.index] = nullptr;
    // Nulled, not erased: the slot_ of later entries must stay right, and contact handlers can
    // lead here in the middle of a step.
    volumes_[c.slot_] = nullptr;
    ++holes_;
    // Cleared last, since the lines above look things up by it. From here on the collider counts
    // as not registered.
    c.id_ = {};
}

void PhysicsWorld::forget(Body& b) {
    // Volumes of other objects riding on it go first, in the order they joined it.
    while (!server_.volumes(b.id_).empty())
        forget(*volume_by_slot_[server_.volumes(b.id_).front().index]);
    server_.destroy_body(b.id_);
    body_by_slot_[b.id_.index] = nullptr;
    bodies_[b.slot_] = nullptr;
    ++holes_;
    b.id_ = {};
}

// Can be called again after a part is added: parts that have an id are passed over.
void PhysicsWorld::add_object(GameObject& obj) {
    if (obj.removed()) return;
    if (Body* b = obj.body()) ensure_body(*b);
    for (auto& c : obj.colliders()) ensure_volume(*c);
}

void PhysicsWorld::remove_object(GameObject& obj) {
    for (auto& c : obj.colliders())
        if (c->id_) forget(*c);
    if (Body* b = obj.body())
        if (b->id_) forget(*b);
}

// Clears only the bookkeeping on this side, with no call to the server. The ids go too, so no part
// refers to a slot in the emptied tables.
void PhysicsWorld::forget_all() {
    for (Body* b : bodies_)
        if (b) b->id_ = {};
    for (Collider* c : volumes_)
        if (c) c->id_ = {};
    bodies_.clear();
    volumes_.clear();
    body_by_slot_.clear();
    volume_by_slot_.clear();
    holes_ = 0;
}

void PhysicsWorld::set_object_active(GameObject& obj) {
    // The world reports each object of a subtree whose activity changes, parents first.
    if (Body* b = obj.body())
        if (b->id_) activate(*b);
    for (auto& c : obj.colliders())
        if (c->id_) refresh(*c);
}

void PhysicsWorld::layer_changed(GameObject& obj) {
    for (auto& c : obj.colliders())
        if (c->id_) server_.set_layer(c->id_, obj.layer());
}

void PhysicsWorld::body_changed(Body& b) {
    if (!b.id_) return;
    // True means the server dropped the body's motion, so the copies here are zeroed to match.
    if (server_.set_props(b.id_, props_of(b))) {
        b.velocity_ = vec3(0);
        b.angular_velocity_ = vec3(0);
    }
    activate(b);
}

void PhysicsWorld::body_drag_changed(Body& b) {
    if (b.id_) server_.set_drag(b.id_, {b.drag_, b.angular_drag_});
}

void PhysicsWorld::body_velocity_changed(Body& b) {
    if (b.id_) server_.set_velocity(b.id_, b.velocity_, b.angular_velocity_);
}

void PhysicsWorld::body_force(Body& b, vec3 force) {
    // The body must have its id by now; ensure_body hands over force gathered earlier.
    server_.add_force(b.id_, force);
}

void PhysicsWorld::collider_changed(Collider& c) {
    if (c.id_) refresh(c);
}

// ---- the step

void PhysicsWorld::compact() {
    // Closes the holes, keeping the order, and renumbers: in [A, null, B] B moves from slot 2 to
    // 1. The loops in sync rely on this and do not test for null.
    if (!holes_) return;
    std::erase(bodies_, nullptr);
    std::erase(volumes_, nullptr);
    for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = i;
    for (std::size_t i = 0; i < volumes_.size(); ++i) volumes_[i]->slot_ = i;
    holes_ = 0;
}

// Code moves in: dynamic bodies teleport, kinematic bodies and static volumes follow.
void PhysicsWorld::sync() {
    compact();
    const std::size_t nb = bodies_.size();
    for (std::size_t i = 0; i < nb; ++i) {
        ahead(bodies_, i);
        Body* b = bodies_[i];
        // A body outside the simulation keeps its old stamp, so its move is noticed once it is
        // back.
        if (!server_.in_simulation(b->id_)) continue;
        const GameObject& o = b->object();
        const std::uint64_t ver = o.transform_version();
        if (ver == b->version_) continue;
        b->version_ = ver;
        server_.move(b->id_, pose_of(o));
    }
    // refresh may create bodies but adds no volumes, so this count holds through the loop.
    const std::size_t nv = volumes_.size();
    for (std::size_t i = 0; i < nv; ++i) {
        ahead(volumes_, i);
        Collider& c = *volumes_[i];
        // A new shape need not touch the transform stamp, so the geometry is compared as well.
        if (c.object().transform_version() != c.version_ || c.geometry() != c.synced_) refresh(c);
    }
    server_.flush();
}

// Dynamic motion back to the objects, without it counting as a code move next step.
void PhysicsWorld::write_back() {
    const std::size_t nb = bodies_.size();
    for (std::size_t i = 0; i < nb; ++i) {
        ahead(bodies_, i);
        Body* b = bodies_[i];
        if (!b || !server_.in_simulation(b->id_)) continue;
        b->velocity_ = server_.velocity(b->id_);
        b->angular_velocity_ = server_.angular_velocity(b->id_);
        // Code drives kinematic bodies, so their velocities are read but their pose is not written
        // back.
        if (b->kinematic_) continue;
        GameObject& o = b->object();
        // With even one axis free, the rotation comes from the simulation.
        const bool frozen = b->freeze_[0] && b->freeze_[1] && b->freeze_[2];
        const quat cur = o.rotation();
        // Bullet's matrix round trip would drift; a body frozen on every axis keeps the rotation
        // code gave it.
        if (frozen) server_.hold_rotation(b->id_, cur);
        const physics::Pose p = server_.pose(b->id_);
        bool turn = false;
        quat q = cur;
        if (!frozen) {
            q = p.rotation;
            turn = rotation_moved(cur, q);
        }
        // Positions are compared exactly; only rotations have a tolerance.
        const bool move = p.position != o.position();
        // Small turns stay in Bullet; writing them would drop the object's Euler memo.
        if (move && turn) {
            o.set_position_and_rotation(p.position, q);
        } else if (move) {
            o.set_position(p.position);
        } else if (turn) {
            o.set_rotation(q);
        }
        // The write above stamped the object. If that made it 501, storing 501 here lets the next
        // sync see no change.
        b->version_ = o.transform_version();
        // Riding volumes, also those on child objects, read the same new stamp through their
        // parents and would each be refreshed for nothing.
        for (physics::VolumeId v : server_.volumes(b->id_)) {
            Collider& c = *volume_by_slot_[v.index];
            c.version_ = c.object().transform_version();
        }
        server_.pose_taken(b->id_);
    }
}

// The volumes of events a few ahead, then their objects' component lists, then the components.
void PhysicsWorld::prefetch_events(std::span<const physics::ContactEvent> events,
                                   std::size_t i) const {
    // Each distance reads what the one before fetched: at event 0, the colliders of event 8, the
    // lists of event 4 and the first components of event 2. A handler may have removed a volume,
    // hence the null tests.
    if (i + 8 < events.size()) {
        prefetch(volume_by_slot_[events[i + 8].a.index]);
        prefetch(volume_by_slot_[events[i + 8].b.index]);
    }
    if (i + 4 < events.size()) {
        for (physics::VolumeId v : {events[i + 4].a, events[i + 4].b})
            if (const Collider* c = volume_by_slot_[v.index]) prefetch(&c->object().components());
    }
    if (i + 2 < events.size()) {
        for (physics::VolumeId v : {events[i + 2].a, events[i + 2].b})
            if (const Collider* c = volume_by_slot_[v.index];
                c && !c->object().components().empty())
                prefetch(c->object().components().front().get());
    }
}

// One side of a contact: `me` hears about `other`. Handlers may switch volumes off or deactivate
// objects, so the event is checked before every call.
void PhysicsWorld::deliver(const physics::ContactEvent& e, bool side_a) {
    // The table lookups below use both slots without a null test, so they must come after this
    // check.
    if (!server_.current(e)) return;
    const physics::VolumeId me_id = side_a ? e.a : e.b;
    const physics::VolumeId other_id = side_a ? e.b : e.a;
    Collider& me = *volume_by_slot_[me_id.index];
    Collider& other = *volume_by_slot_[other_id.index];
    const physics::BodyId me_body = server_.body_of(me_id);
    const physics::BodyId other_body = server_.body_of(other_id);
    Collision hit;
    // Trigger handlers get just the other collider, so the details are worked out for solid
    // contacts only.
    if (!e.trigger) {
        hit.collider = &other;
        // Touching a collider on a child reports the object that carries the body, while
        // hit.collider still names the collider touched.
        hit.object = other_body ? &body_by_slot_[other_body.index]->object() : &other.object();
        hit.point = e.point;
        // Flipped for side b, so the two sides get opposite normals. The velocity below is
        // likewise the other's minus one's own: 3 against 1 on x gives 2.
        hit.normal = side_a ? e.normal : -e.normal;
        hit.relative_velocity = server_.velocity_of(other_id) - server_.velocity_of(me_id);
    }
    GameObject* targets[2] = {&me.object(),
                              me_body ? &body_by_slot_[me_body.index]->object() : nullptr};
    // The collider's object and its body's object both hear of the contact, but only once if they
    // are the same.
    if (targets[1] == targets[0]) targets[1] = nullptr;
    for (GameObject* target : targets) {
        if (!target) continue;
        // Components added by a handler do not hear this event; the second test in the loop covers
        // a list that has become shorter.
        const std::size_t n = target->components().size();
        for (std::size_t k = 0; k < n && k < target->components().size(); ++k) {
            if (!server_.current(e)) return;
            Component& c = *target->components()[k];
            switch (e.phase) {
                case physics::ContactPhase::Enter:
                    e.trigger ? c.on_trigger_enter(other) : c.on_collision_enter(hit);
                    break;
                case physics::ContactPhase::Stay:
                    e.trigger ? c.on_trigger_stay(other) : c.on_collision_stay(hit);
                    break;
                case physics::ContactPhase::Exit:
                    e.trigger ? c.on_trigger_exit(other) : c.on_collision_exit(hit);
                    break;
            }
        }
    }
}

void PhysicsWorld::step(float dt) {
    // Written this way round so that a NaN is refused along with zero and negative times.
    if (!(dt > 0)) return;
    profile_mark(Phase::Sync);
    sync();
    profile_mark(Phase::PhysicsStep);
    const std::span<const physics::ContactEvent> events = server_.step(dt);
    // Comes before the events so that handlers see objects where the step left them.
    write_back();
    profile_mark(Phase::Events);
    // Recorded before any handler runs, so handlers cannot affect what is listed.
    if (seen_) [[unlikely]]
        for (const physics::ContactEvent& e : events)
            seen_->contacts.push_back({e.point, e.normal, e.trigger});
    for (std::size_t i = 0; i < events.size(); ++i) {
        prefetch_events(events, i);
        deliver(events[i], true);
        deliver(events[i], false);
    }
    // Comes after the last use of the events, which are only a view.
    server_.finish_step();
}

PhysicsWorld::Counts PhysicsWorld::counts() const {
    Counts c;
    // Holes are not counted, so the numbers are right between a removal and the next sync.
    for (const Body* b : bodies_) c.bodies += b != nullptr;
    for (const Collider* v : volumes_) c.volumes += v != nullptr;
    c.pairs = server_.pair_count();
    return c;
}

bool PhysicsWorld::sleeping(const Body& b) const {
    return b.id_ && server_.alive(b.id_) && server_.sleeping(b.id_);
}

std::optional<RayHit> PhysicsWorld::raycast(vec3 origin, vec3 direction, float length,
                                            unsigned layer_mask) const {
    auto hit = server_.raycast(origin, direction, length, layer_mask);
    if (seen_) [[unlikely]]
        seen_->rays.push_back({origin, hit ? hit->point : origin + direction * length, bool(hit)});
    if (!hit) return std::nullopt;
    Collider* c = volume_by_slot_[hit->volume.index];
    return RayHit{&c->object(), c, hit->point, hit->normal, hit->distance};
}

}  // namespace engine
