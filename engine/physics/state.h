#pragma once
// Inside the server: the records behind the handles and the Bullet world. Only the server's own
// files include this.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_memory.h"
#include "engine/physics/pool.h"
#include "engine/physics/server.h"
#include "engine/physics/shape_ray.h"
#include "engine/physics/step.h"

namespace engine::physics {

inline btVector3 to_bt(vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline vec3 to_gl(const btVector3& v) {
    return vec3(v.x(), v.y(), v.z());
}
inline btQuaternion to_bt(quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline quat to_gl(const btQuaternion& q) {
    quat r;
    r.x = q.x();
    r.y = q.y();
    r.z = q.z();
    r.w = q.w();
    return r;
}
inline btTransform to_bt(const Pose& p) {
    return btTransform(to_bt(p.rotation), to_bt(p.position));
}

// A layer as a set of one; out of range, every layer, so filtering never loses it.
inline std::uint32_t layer_bit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : ~0u;
}
inline std::uint32_t meets_of(const std::array<std::uint32_t, 32>& masks, std::uint32_t bits) {
    std::uint32_t m = 0;
    for (int i = 0; i < 32; ++i)
        if ((bits >> i) & 1u) m |= masks[i];
    return m;
}

// Which record a Bullet object stands for (its user index).
constexpr int kBodyTag = 1;
constexpr int kVolumeTag = 2;
// A Bullet object's third user index: its place among the objects leaving the world, else -1.

enum class Placement { Out, Static, BodyTrigger, BodySolid };

struct BodyRec;

struct VolRec {
    VolumeId id;
    std::uint64_t order = 0;  // creation order: the deterministic key of pairs
    BodyRec* body = nullptr;  // the body it moves with, while enabled
    Placement placed = Placement::Out;
    bool enabled = false;  // as of the last update
    bool trigger = false;
    int layer = 0;
    // Its layer as a set, and the layers that set meets (all of them until masks say otherwise).
    std::uint32_t layer_bits = 1;
    std::uint32_t meets = ~0u;
    // Geometry as last built.
    Geometry geometry;
    vec3 scale{0};
    ShapeDims dims;
    bool built = false;       // geometry read at least once
    bool degenerate = false;  // zero size: out of the world until it grows
    Pooled<btCollisionShape> bshape;
    Pooled<btCollisionObject> co;                    // Static and BodyTrigger
    btTransform local = btTransform::getIdentity();  // relative to the body
    int child = -1;                                  // index in the body's compound
    std::uint32_t epoch = 0;                         // bumped whenever its pairs end silently
    bool relayered = false;                          // its pairs are to be found again
};

struct BodyRec {
    BodyId id;
    std::uint64_t order = 0;
    Pooled<btCompoundShape> compound;
    Pooled<btRigidBody> rb;
    SmallList<VolRec*, 1> attached;       // enabled volumes moving with it
    SmallList<VolumeId, 1> attached_ids;  // the same, as handed out
    SmallList<VolRec*, 1> solids;         // compound children, in order
    BodyProps props;
    Drag drag;
    vec3 force{0};
    bool in_world = false;
    bool kinematic = false;  // as applied to Bullet
    bool dirty = false;      // compound needs a rebuild
    float damp_dt = -1, damp_drag = -1, damp_angular = -1;
    bool relayered = false;  // its pairs are to be found again
    int moving_index = -1;   // in Bullet's array of moving bodies
};

struct Pair {
    std::uint64_t order_a, order_b;  // the sort key, kept here so sorting reads no records
    VolRec* a;                       // a->order < b->order
    VolRec* b;
    bool trigger;
    vec3 point;
    vec3 normal;                     // out of b, toward a
    std::uint32_t epoch_a, epoch_b;  // as the pair was found; ended silently when they move on
};

// Records by handle: a slot per record, its generation bumped when the record goes.
template <class Rec, class IdT>
struct Slots {
    struct Slot {
        Pooled<Rec> rec;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;

    Rec* get(IdT id) const {
        if (id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.generation == id.generation ? s.rec.get() : nullptr;
    }
    Rec& add(BlockPool& pool) {
        std::uint32_t i;
        if (free.empty()) {
            i = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        } else {
            i = free.back();
            free.pop_back();
        }
        slots[i].rec = make_pooled<Rec>(pool);
        slots[i].rec->id = IdT{i, slots[i].generation};
        return *slots[i].rec;
    }
    // The record moves out so it can outlive its handle.
    Pooled<Rec> remove(IdT id) {
        Slot& s = slots[id.index];
        ++s.generation;
        if (s.generation == 0) s.generation = 1;
        free.push_back(id.index);
        return std::move(s.rec);
    }
};

// Counts each Bullet object's pairs (in its second user index) as the pair cache adds and drops
// them, so removing an object that has none can skip the cache's walk over every pair.
struct PairCounter : btOverlappingPairCallback {
    static void count(btBroadphaseProxy* p, int d) {
        auto* co = static_cast<btCollisionObject*>(p->m_clientObject);
        co->setUserIndex2(co->getUserIndex2() + d);
    }
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
        count(p0, 1);
        count(p1, 1);
        return nullptr;
    }
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                btDispatcher*) override {
        count(p0, -1);
        count(p1, -1);
        return nullptr;
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
};

inline std::array<std::uint32_t, 32> all_layers() {
    std::array<std::uint32_t, 32> m;
    m.fill(~0u);
    return m;
}

struct Server::State : btOverlapFilterCallback {
    State();
    ~State() override;

    // Bullet's own allocations from the process's pool, set up before anything here makes one.
    bullet_memory::Installer bullet_allocator;
    // Memory of the records and of the Bullet objects the server makes: first, so it outlives
    // everything that points into it.
    BlockPool body_pool{sizeof(BodyRec)}, vol_pool{sizeof(VolRec)};
    BlockPool rb_pool{sizeof(btRigidBody)}, co_pool{sizeof(btCollisionObject)};
    BlockPool compound_pool{sizeof(btCompoundShape)};
    BlockPool convex_pool{
        std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape)})};

    // Before Bullet's world, so they outlive it.
    PairCounter pair_counter;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};

    Slots<BodyRec, BodyId> bodies;
    Slots<VolRec, VolumeId> vols;
    // Removed records and replaced shapes live until no Bullet object can see them.
    std::vector<Pooled<BodyRec>> dead_bodies;
    std::vector<Pooled<VolRec>> dead_vols;
    std::vector<Pooled<btCollisionShape>> retired_shapes;
    std::vector<BodyRec*> dirty;
    // Which layers meet: bit j of masks[i]. While every layer meets every other, nothing is
    // filtered.
    std::array<std::uint32_t, 32> masks = all_layers();
    bool all_meet = true;
    // Objects whose layers changed under masks that filter: their pairs are found again at the
    // flush.
    std::vector<btCollisionObject*> relayered;
    std::vector<Pair> pairs;  // touching after the last step, sorted
    // Per-step scratch and the event buffer, kept so a steady step allocates nothing.
    std::vector<Pair> cur;
    std::vector<ContactEvent> events, enters, stays;
    std::uint64_t next_order = 0;
    bool delivering = false;
    bool stale_pairs = false;  // some volume's contacts ended silently since the last sweep
    bool rays_hit_triggers = true;
    vec3 gravity{0, -9.81f, 0};
    vec3 applied_gravity{0};

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    // Layers: a volume's set and what it meets; a body stands for the union of its solids.
    // True when the change can alter which pairs exist.
    bool set_layer(VolRec& v, int layer);
    void relayer(VolRec& v);
    void relayer(btCollisionObject& co);
    void find_pairs_again();

    BodyRec& body(BodyId id) const;  // asserts the handle is current
    VolRec& vol(VolumeId id) const;

    // Out of Bullet's world. Objects leave in order at the next settle, all in one walk over the
    // pairs, with Bullet's arrays left as removing them one by one leaves them; anything else
    // touching Bullet's world settles first.
    void remove_later(btCollisionObject& co);
    void remove(btCollisionObject& co);  // now
    void settle();
    void leave(btCollisionObject& co);
    bool one_by_one = false;  // Bullet's own removal, for checking the batched one
    std::vector<btCollisionObject*> leaving;
    struct LeavingPair {
        int owner;  // place in `leaving`
        int other;  // the other side's, or -1 when it stays
        btBroadphaseProxy* p0;
        btBroadphaseProxy* p1;
        int index;  // in the pair array, as its owner leaves
    };
    std::vector<LeavingPair> leaving_sorted;
    std::vector<int> leaving_start, leaving_at;
    void join_moving(btRigidBody& rb, int size_before);
    void leave_moving(btRigidBody& rb);

    // bodies.cpp
    void add_rb(BodyRec& r);
    void set_mass_props(BodyRec& r);
    bool apply_props(BodyRec& r);
    bool refresh_body(BodyRec& r, bool active, const Pose& pose);
    void rebuild(BodyRec& r);
    void mark_dirty(BodyRec& r);
    void apply_forces(float dt);

    // volumes.cpp
    btTransform current_pose(const VolRec& v) const;
    void purge(VolRec& v);
    void detach(VolRec& v);
    void take_out(VolRec& v);
    void put_in(VolRec& v, Placement where, const VolumeState& s);
    void place(VolRec& v, const VolumeState& s);
    void update(VolRec& v, const VolumeState& s);
    void destroy(VolRec& v);

    // contacts.cpp
    VolRec* vol_of(const btCollisionObject* co, int index) const;
    void touching();
    void collect_events();

    void drop_stale_pairs();
    void flush();
};

}  // namespace engine::physics
