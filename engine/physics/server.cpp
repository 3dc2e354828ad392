#include "engine/physics/server.h"

#include <algorithm>
#include <cassert>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/physics/state.h"
#include "engine/physics/workers.h"

namespace engine::physics {
namespace {

// Resting contacts settle this deep instead of creeping up to distance 0, where the touching test
// (distance <= 0) would flicker.
constexpr float kRestingDepth = 0.002f;

}  // namespace

Server::State::State() {
    dyn.getPairCache()->setOverlapFilterCallback(this);
    // Static volumes get their boxes refreshed when they move, not every step.
    dyn.setForceUpdateAllAabbs(false);
    dyn.setGravity(to_bt(gravity));
    applied_gravity = gravity;
    dyn.getSolverInfo().m_linearSlop = kRestingDepth;
    dyn.getPairCache()->setInternalGhostPairCallback(&pair_counter);
    dyn.ways = dispatcher.ways = Workers::shared().size();
    dyn.dbvt = true;
}

Server::State::~State() {
    settle();
    // Every pair's algorithm (and so its manifolds) goes in one pass; the cache's arrays and hash
    // go with the cache, so no pair is unhooked from them one by one.
    btOverlappingPairCache* cache = dyn.getPairCache();
    btBroadphasePairArray& all = cache->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) cache->cleanOverlappingPair(all[i], &dispatcher);
    all.resize(0);
    // Nothing outlives the world, so objects leave it without the tree's bookkeeping: each proxy is
    // freed as Bullet frees it, and the tree's nodes go with the tree. Bullet's objects and the
    // records own no memory of their own but a compound's children and a body's grown lists, so
    // the rest goes with the pools, untouched.
    auto drop_proxy = [](btCollisionObject* co) {
        if (btBroadphaseProxy* p = co ? co->getBroadphaseHandle() : nullptr) btAlignedFree(p);
    };
    for (auto& s : vols.slots) {
        if (!s.rec) continue;
        drop_proxy(s.rec->co.get());
        (void)s.rec->co.release();
        (void)s.rec->bshape.release();
        (void)s.rec.release();
    }
    for (auto& s : bodies.slots) {
        if (!s.rec) continue;
        drop_proxy(s.rec->rb.get());
        (void)s.rec->rb.release();
        s.rec.reset();  // its compound and lists
    }
    dyn.getCollisionObjectArray().clear();
    dyn.moving().clear();
    dyn.getPairCache()->setInternalGhostPairCallback(nullptr);
}

BodyRec& Server::State::body(BodyId id) const {
    BodyRec* r = bodies.get(id);
    assert(r && "stale body handle");
    return *r;
}

VolRec& Server::State::vol(VolumeId id) const {
    VolRec* v = vols.get(id);
    assert(v && "stale volume handle");
    return *v;
}

// A pair needs a body on one side, and two different ones.
namespace {
BodyRec* owner_body(const btCollisionObject* co) {
    if (co->getUserIndex() == kBodyTag) return static_cast<BodyRec*>(co->getUserPointer());
    return static_cast<VolRec*>(co->getUserPointer())->body;
}

struct Layers {
    std::uint32_t bits = 0, meets = 0;
};

// A body meets what any of its solids meets.
Layers layers_of(const btCollisionObject* co) {
    if (co->getUserIndex() == kVolumeTag) {
        const auto* v = static_cast<const VolRec*>(co->getUserPointer());
        return {v->layer_bits, v->meets};
    }
    Layers l;
    for (const VolRec* v : static_cast<const BodyRec*>(co->getUserPointer())->solids) {
        l.bits |= v->layer_bits;
        l.meets |= v->meets;
    }
    return l;
}

bool& relayer_mark(const btCollisionObject& co) {
    if (co.getUserIndex() == kBodyTag) return static_cast<BodyRec*>(co.getUserPointer())->relayered;
    return static_cast<VolRec*>(co.getUserPointer())->relayered;
}

// Both ways, so the order Bullet asks in never matters.
bool meet(Layers a, Layers b) {
    return (a.meets & b.bits) && (b.meets & a.bits);
}

// Inside a compound: one solid against another volume. Shapes carry their volume.
bool children_meet(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* v0 = static_cast<const VolRec*>(s0->getUserPointer());
    const auto* v1 = static_cast<const VolRec*>(s1->getUserPointer());
    if (!v0 || !v1) return true;
    return meet({v0->layer_bits, v0->meets}, {v1->layer_bits, v1->meets});
}
}  // namespace

bool Server::State::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* c0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* c1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    BodyRec* b0 = owner_body(c0);
    BodyRec* b1 = owner_body(c1);
    if (!b0 && !b1) return false;
    if (b0 == b1) return false;
    // A body without solid volumes only carries triggers, which are objects of their own.
    if (c0->getUserIndex() == kBodyTag && b0->solids.empty()) return false;
    if (c1->getUserIndex() == kBodyTag && b1->solids.empty()) return false;
    if (all_meet) return true;
    return meet(layers_of(c0), layers_of(c1));
}

// ---- layers

bool Server::State::set_layer(VolRec& v, int layer) {
    if (layer == v.layer) return false;
    v.layer = layer;
    v.layer_bits = layer_bit(layer);
    v.meets = meets_of(masks, v.layer_bits);
    return !all_meet;
}

void Server::State::relayer(VolRec& v) {
    switch (v.placed) {
        case Placement::Static:
        case Placement::BodyTrigger:
            relayer(*v.co);
            break;
        case Placement::BodySolid:
            relayer(*v.body->rb);
            break;
        case Placement::Out:
            break;  // filtered as it comes in
    }
}

void Server::State::relayer(btCollisionObject& co) {
    bool& mark = relayer_mark(co);
    if (mark) return;
    mark = true;
    relayered.push_back(&co);
}

// Every pair of a relayered object goes, in one walk over the cache, and the broadphase trees are
// asked again for what it overlaps, through the filter. Its stale points go with its old pairs.
void Server::State::find_pairs_again() {
    if (relayered.empty()) return;
    btOverlappingPairCache* cache = dyn.getPairCache();
    bool any = false;
    for (btCollisionObject* co : relayered)
        if (co->getBroadphaseHandle() && co->getUserIndex2() > 0) any = true;
    if (any) {
        struct Drop : btOverlapCallback {
            static bool marked(const btBroadphaseProxy* p) {
                return relayer_mark(*static_cast<const btCollisionObject*>(p->m_clientObject));
            }
            bool processOverlap(btBroadphasePair& p) override {
                return marked(p.m_pProxy0) || marked(p.m_pProxy1);
            }
        } drop;
        cache->processAllOverlappingPairs(&drop, &dispatcher);
    }
    struct Find : btDbvt::ICollide {
        btOverlappingPairCache* cache = nullptr;
        btDbvtProxy* proxy = nullptr;
        void Process(const btDbvtNode* n) override {
            if (n != proxy->leaf)
                cache->addOverlappingPair(proxy, static_cast<btDbvtProxy*>(n->data));
        }
    } find;
    find.cache = cache;
    for (btCollisionObject* co : relayered) {
        relayer_mark(*co) = false;
        auto* proxy = static_cast<btDbvtProxy*>(co->getBroadphaseHandle());
        if (!proxy) continue;
        find.proxy = proxy;
        const btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
        for (btDbvt& tree : broadphase.m_sets) tree.collideTV(tree.m_root, box, find);
    }
    relayered.clear();
}

// Compounds up to date, graveyards emptied when nothing can refer to them.
void Server::State::flush() {
    settle();
    // Before the graveyards empty: stale pairs may point into them.
    drop_stale_pairs();
    for (BodyRec* r : dirty)
        if (r->dirty) rebuild(*r);
    dirty.clear();
    find_pairs_again();
    if (delivering) return;
    retired_shapes.clear();
    dead_vols.clear();
    dead_bodies.clear();
}

Server::Server() : s_(std::make_unique<State>()) {}
Server::~Server() = default;

void Server::set_gravity(vec3 g) {
    s_->gravity = g;
}
vec3 Server::gravity() const {
    return s_->gravity;
}
void Server::set_rays_hit_triggers(bool on) {
    s_->rays_hit_triggers = on;
}
bool Server::rays_hit_triggers() const {
    return s_->rays_hit_triggers;
}

void Server::set_layer_masks(const std::array<std::uint32_t, 32>& masks) {
    State& s = *s_;
    if (masks == s.masks) return;
    s.masks = masks;
    s.all_meet = std::all_of(masks.begin(), masks.end(), [](std::uint32_t m) { return m == ~0u; });
    if (!s.all_meet) {
        // Bullet's hooks are global; they read each shape's own volume, so any server may set them.
        gCompoundChildShapePairCallback = children_meet;
        gCompoundCompoundChildShapePairCallback = children_meet;
    }
    // Whatever is in the world already pairs again under the new masks.
    for (auto& slot : s.vols.slots) {
        VolRec* v = slot.rec.get();
        if (!v) continue;
        v->meets = meets_of(masks, v->layer_bits);
        s.relayer(*v);
    }
}

const std::array<std::uint32_t, 32>& Server::layer_masks() const {
    return s_->masks;
}

void Server::set_workers(int n) {
    s_->dyn.ways = s_->dispatcher.ways = std::clamp(n, 1, Workers::shared().size());
}

int Server::workers() const {
    return s_->dyn.ways;
}

std::span<const ContactEvent> Server::step(float dt) {
    State& s = *s_;
    s.events.clear();
    if (!(dt > 0)) return {};
    if (s.gravity != s.applied_gravity) {
        s.applied_gravity = s.gravity;
        s.dyn.setGravity(to_bt(s.applied_gravity));
    }
    s.settle();
    s.drop_stale_pairs();
    s.apply_forces(dt);
    s.dyn.stepSimulation(dt, 0, dt);
    s.touching();
    s.collect_events();
    s.pairs.swap(s.cur);
    s.delivering = true;
    return s.events;
}

bool Server::current(const ContactEvent& e) const {
    const VolRec* a = s_->vols.get(e.a);
    const VolRec* b = s_->vols.get(e.b);
    return a && b && a->epoch == e.generation_a && b->epoch == e.generation_b;
}

void Server::finish_step() {
    s_->delivering = false;
    s_->flush();
}

void Server::flush() {
    s_->flush();
}

}  // namespace engine::physics
