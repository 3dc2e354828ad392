#include "engine/physics/server.h"

#include <cassert>

#include "engine/physics/state.h"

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
}

namespace {
template <class F>
void maybe_without_pairs(btDbvtBroadphase& bp, btOverlappingPairCache& empty,
                         const btCollisionObject& co, F&& remove) {
    if (co.getUserIndex2() != 0) {
        remove();
        return;
    }
#ifndef NDEBUG
    const btBroadphasePairArray& all = bp.m_paircache->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i)
        assert(all[i].m_pProxy0 != co.getBroadphaseHandle() &&
               all[i].m_pProxy1 != co.getBroadphaseHandle() && "pair count out of step");
#endif
    // Nothing to find: let Bullet's walks run over an empty cache.
    btOverlappingPairCache* real = bp.m_paircache;
    bp.m_paircache = &empty;
    remove();
    bp.m_paircache = real;
}
}  // namespace

void Server::State::remove(btRigidBody& rb) {
    maybe_without_pairs(broadphase, no_pairs, rb, [&] { dyn.removeRigidBody(&rb); });
}

void Server::State::remove(btCollisionObject& co) {
    maybe_without_pairs(broadphase, no_pairs, co, [&] { dyn.removeCollisionObject(&co); });
}

Server::State::~State() {
    // Every pair first, in one pass: removing objects one by one walks all pairs for each.
    btOverlappingPairCache* cache = dyn.getPairCache();
    btBroadphasePairArray& all = cache->getOverlappingPairArray();
    while (all.size() > 0) {
        btBroadphasePair& p = all[all.size() - 1];
        cache->removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, &dispatcher);
    }
    for (auto& s : vols.slots)
        if (s.rec && s.rec->co && s.rec->co->getBroadphaseHandle()) remove(*s.rec->co);
    for (auto& v : dead_vols)
        if (v->co && v->co->getBroadphaseHandle()) remove(*v->co);
    for (auto& s : bodies.slots)
        if (s.rec && s.rec->in_world) remove(*s.rec->rb);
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
    return true;
}

// Compounds up to date, graveyards emptied when nothing can refer to them.
void Server::State::flush() {
    // Before the graveyards empty: stale pairs may point into them.
    drop_stale_pairs();
    for (BodyRec* r : dirty)
        if (r->dirty) rebuild(*r);
    dirty.clear();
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

std::span<const ContactEvent> Server::step(float dt) {
    State& s = *s_;
    s.events.clear();
    if (!(dt > 0)) return {};
    if (s.gravity != s.applied_gravity) {
        s.applied_gravity = s.gravity;
        s.dyn.setGravity(to_bt(s.applied_gravity));
    }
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
