// The step's parallel parts. Each override does exactly what Bullet's own loop does, item by
// item; only which thread runs an item differs, and no item touches another's data.
#include "engine/physics/step.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>

#include "engine/physics/workers.h"

namespace engine::physics {
namespace {

// Items per chunk below which splitting costs more than it saves.
constexpr int kBodyGrain = 512;
constexpr int kBoxGrain = 256;
constexpr int kPairGrain = 128;
constexpr int kMinParallelGroups = 4;  // solver groups, each of some 128 manifolds

constexpr std::uint8_t kKeep = 0, kSet = 1, kDrop = 2;

Workers& pool() {
    return Workers::shared();
}

template <class F>
void each_body(btAlignedObjectArray<btRigidBody*>& bodies, int ways, F&& f) {
    pool().for_chunks(bodies.size(), kBodyGrain, ways, [&](int b, int e, int) {
        for (int i = b; i < e; ++i) f(bodies[i]);
    });
}

// Bullet's activation update of one body, as its world's loop does it.
void update_activation(btRigidBody* body, btScalar dt) {
    if (!body) return;
    body->updateDeactivation(dt);
    if (body->wantsSleeping()) {
        if (body->isStaticOrKinematicObject()) {
            body->setActivationState(ISLAND_SLEEPING);
        } else {
            if (body->getActivationState() == ACTIVE_TAG)
                body->setActivationState(WANTS_DEACTIVATION);
            if (body->getActivationState() == ISLAND_SLEEPING) {
                body->setAngularVelocity(btVector3(0, 0, 0));
                body->setLinearVelocity(btVector3(0, 0, 0));
            }
        }
    } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
        body->setActivationState(ACTIVE_TAG);
    }
}

// ---- which pairs may run in parallel

// The compound algorithm's bookkeeping, read through a pointer to member (it is protected).
struct CompoundPeek : btCompoundCollisionAlgorithm {
    static const btAlignedObjectArray<btCollisionAlgorithm*>& children(
        const btCompoundCollisionAlgorithm& a) {
        return a.*(&CompoundPeek::m_childCollisionAlgorithms);
    }
    static bool swapped(const btCompoundCollisionAlgorithm& a) {
        return a.*(&CompoundPeek::m_isSwapped);
    }
    static int revision(const btCompoundCollisionAlgorithm& a) {
        return a.*(&CompoundPeek::m_compoundShapeRevision);
    }
};

enum class Overlap { No, Yes, Unsure };

// Bullet's box test, with a band around its edge where our arithmetic and Bullet's might round
// differently: a pair there is left to the serial pass.
Overlap overlap(const btVector3& min0, const btVector3& max0, const btVector3& min1,
                const btVector3& max1) {
    bool unsure = false;
    for (int i = 0; i < 3; ++i) {
        const btScalar scale =
            btFabs(min0[i]) + btFabs(max0[i]) + btFabs(min1[i]) + btFabs(max1[i]);
        const btScalar band = btScalar(1e-4) + scale * btScalar(1e-5);
        if (min0[i] > max1[i] + band || max0[i] < min1[i] - band) return Overlap::No;
        if (min0[i] > max1[i] - band || max0[i] < min1[i] + band) unsure = true;
    }
    return unsure ? Overlap::Unsure : Overlap::Yes;
}

// True when processing the pair can only refresh and add points in manifolds that exist: no
// algorithm or manifold is made or freed, so nothing outside the pair changes.
bool settled(const btCollisionAlgorithm* algo, const btCollisionObjectWrapper* w0,
             const btCollisionObjectWrapper* w1, btManifoldArray& scratch);

bool settled_compound(const btCompoundCollisionAlgorithm& algo, const btCollisionObjectWrapper* w0,
                      const btCollisionObjectWrapper* w1, btManifoldArray& scratch) {
    const bool swapped = CompoundPeek::swapped(algo);
    const btCollisionObjectWrapper* col = swapped ? w1 : w0;
    const btCollisionObjectWrapper* other = swapped ? w0 : w1;
    const auto* compound = static_cast<const btCompoundShape*>(col->getCollisionShape());
    if (compound->getUpdateRevision() != CompoundPeek::revision(algo)) return false;
    if (compound->getDynamicAabbTree()) return false;
    const auto& children = CompoundPeek::children(algo);
    if (children.size() == 0) return true;
    if (children.size() != compound->getNumChildShapes()) return false;
    btVector3 min1, max1;
    other->getCollisionShape()->getAabb(other->getWorldTransform(), min1, max1);
    for (int i = 0; i < children.size(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        const btTransform world = col->getWorldTransform() * compound->getChildTransform(i);
        btVector3 min0, max0;
        child->getAabb(world, min0, max0);
        switch (overlap(min0, max0, min1, max1)) {
            case Overlap::Unsure:
                return false;
            case Overlap::No:
                if (children[i]) return false;  // it would be freed
                continue;
            case Overlap::Yes:
                break;
        }
        if (gCompoundChildShapePairCallback &&
            !gCompoundChildShapePairCallback(other->getCollisionShape(), child))
            continue;
        if (!children[i]) return false;  // it would be made
        const btCollisionObjectWrapper child_wrap(col, child, col->getCollisionObject(), world, -1,
                                                  i);
        if (!settled(children[i], &child_wrap, other, scratch)) return false;
    }
    return true;
}

bool settled(const btCollisionAlgorithm* algo, const btCollisionObjectWrapper* w0,
             const btCollisionObjectWrapper* w1, btManifoldArray& scratch) {
    const std::type_info& type = typeid(*algo);
    if (type == typeid(btConvexConvexAlgorithm) ||
        type == typeid(btSphereSphereCollisionAlgorithm) ||
        type == typeid(btBoxBoxCollisionAlgorithm)) {
        // Each makes its manifold at most once and keeps it: with one owned, nothing is made.
        scratch.resize(0);
        const_cast<btCollisionAlgorithm*>(algo)->getAllContactManifolds(scratch);
        return scratch.size() == 1;
    }
    if (type == typeid(btCompoundCollisionAlgorithm)) {
        return settled_compound(static_cast<const btCompoundCollisionAlgorithm&>(*algo), w0, w1,
                                scratch);
    }
    if (type == typeid(btCompoundCompoundCollisionAlgorithm)) {
        // Without a tree on both sides it runs the compound algorithm's loop.
        const auto* s0 = static_cast<const btCompoundShape*>(w0->getCollisionShape());
        const auto* s1 = static_cast<const btCompoundShape*>(w1->getCollisionShape());
        if (s0->getDynamicAabbTree() && s1->getDynamicAabbTree()) return false;
        return settled_compound(static_cast<const btCompoundCollisionAlgorithm&>(*algo), w0, w1,
                                scratch);
    }
    return false;
}

// Bullet's global contact hooks would be called from several threads at once.
bool hooks_set() {
    return gContactAddedCallback || gContactProcessedCallback || gContactStartedCallback ||
           gContactEndedCallback || gContactDestroyedCallback;
}

}  // namespace

// ---- narrowphase

// Pairs that can change no shared state run in parallel first; the rest then run in pair order,
// so manifolds are made and freed in the order Bullet's loop makes and frees them.
void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* cache,
                                           const btDispatcherInfo& info, btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    const int n = pairs.size();
    Workers& workers = pool();
    if (ways <= 1 || workers.chunks(n, kPairGrain, ways) <= 1 ||
        info.m_deterministicOverlappingPairs ||
        info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE ||
        getNearCallback() != &btCollisionDispatcher::defaultNearCallback || hooks_set()) {
        btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
        return;
    }
    if (static_cast<int>(later_.size()) < n) later_.resize(static_cast<std::size_t>(n));
    if (static_cast<int>(scratch_.size()) < Workers::kChunks) {
        scratch_.resize(Workers::kChunks);
        for (btManifoldArray& a : scratch_) a.reserve(4);
    }
    workers.for_chunks(n, kPairGrain, ways, [&](int b, int e, int k) {
        btManifoldArray& scratch = scratch_[static_cast<std::size_t>(k)];
        for (int i = b; i < e; ++i) {
            btBroadphasePair& pair = pairs[i];
            auto* c0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* c1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            bool later = false;
            if (needsCollision(c0, c1)) {
                const btCollisionObjectWrapper w0(nullptr, c0->getCollisionShape(), c0,
                                                  c0->getWorldTransform(), -1, -1);
                const btCollisionObjectWrapper w1(nullptr, c1->getCollisionShape(), c1,
                                                  c1->getWorldTransform(), -1, -1);
                later = !pair.m_algorithm || !settled(pair.m_algorithm, &w0, &w1, scratch);
                if (!later) defaultNearCallback(pair, *this, info);
            }
            later_[static_cast<std::size_t>(i)] = later;
        }
    });
    for (int i = 0; i < n; ++i)
        if (later_[static_cast<std::size_t>(i)]) defaultNearCallback(pairs[i], *this, info);
}

// ---- per-body passes

void DynamicsWorld::saveKinematicState(btScalar dt) {
    if (ways <= 1) {
        btDiscreteDynamicsWorld::saveKinematicState(dt);
        return;
    }
    pool().for_chunks(m_collisionObjects.size(), kBodyGrain, ways, [&](int b, int e, int) {
        for (int i = b; i < e; ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(dt);
        }
    });
}

int DynamicsWorld::stepSimulation(btScalar dt, int max_substeps, btScalar fixed_dt) {
    one_substep_ = max_substeps == 0;
    const int steps = btDiscreteDynamicsWorld::stepSimulation(dt, max_substeps, fixed_dt);
    gravity_due_ = activation_done_ = forces_cleared_ = false;
    return steps;
}

// Gravity only adds to each body's force, which nothing reads before the solver: it rides along
// with the motion prediction's walk.
void DynamicsWorld::applyGravity() {
    if (ways <= 1 || m_internalPreTickCallback) {
        btDiscreteDynamicsWorld::applyGravity();
        return;
    }
    gravity_due_ = true;
}

void DynamicsWorld::clearForces() {
    if (forces_cleared_) {
        forces_cleared_ = false;
        return;
    }
    btDiscreteDynamicsWorld::clearForces();
}

// With one substep Bullet syncs motion states once and then clears every force: one walk.
void DynamicsWorld::synchronizeMotionStates() {
    if (ways <= 1 || m_synchronizeAllMotionStates || !one_substep_) {
        btDiscreteDynamicsWorld::synchronizeMotionStates();
        return;
    }
    each_body(m_nonStaticRigidBodies, ways, [this](btRigidBody* body) {
        if (body->isActive()) synchronizeSingleMotionState(body);
        body->clearForces();
    });
    forces_cleared_ = true;
}

void DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
    ccd_ = true;
    if (ways <= 1) {
        if (gravity_due_) btDiscreteDynamicsWorld::applyGravity();
        gravity_due_ = false;
        btDiscreteDynamicsWorld::predictUnconstraintMotion(dt);
        return;
    }
    // Whether any body may sweep this step, found on the way: such a step keeps Bullet's own
    // integration, which tests sweeps against bodies already moved.
    std::array<bool, Workers::kChunks> sweeps{};
    const bool continuous = getDispatchInfo().m_useContinuous;
    const bool gravity = gravity_due_;
    gravity_due_ = false;
    pool().for_chunks(m_nonStaticRigidBodies.size(), kBodyGrain, ways, [&](int b, int e, int k) {
        bool any = false;
        for (int i = b; i < e; ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (gravity && body->isActive()) body->applyGravity();
            if (continuous && body->getCcdSquareMotionThreshold() != 0) any = true;
            if (!body->isStaticOrKinematicObject()) {
                body->applyDamping(dt);
                body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
            }
            body->setHitFraction(1.f);  // all the contact prediction does without sweeps
        }
        sweeps[static_cast<std::size_t>(k)] = any;
    });
    ccd_ = false;
    for (bool s : sweeps) ccd_ = ccd_ || s;
}

void DynamicsWorld::createPredictiveContacts(btScalar dt) {
    if (ways <= 1 || ccd_ || m_predictiveManifolds.size() > 0)
        btDiscreteDynamicsWorld::createPredictiveContacts(dt);
    // Otherwise the prediction's walk has reset every hit fraction already.
}

void DynamicsWorld::integrateTransforms(btScalar dt) {
    if (ways <= 1 || ccd_ || m_applySpeculativeContactRestitution) {
        btDiscreteDynamicsWorld::integrateTransforms(dt);
        return;
    }
    // With no actions in between, each body's activation is settled right after it moves.
    const bool activation = m_actions.size() == 0;
    each_body(m_nonStaticRigidBodies, ways, [dt, activation](btRigidBody* body) {
        body->setHitFraction(1.f);
        if (body->isActive() && !body->isStaticOrKinematicObject()) {
            btTransform predicted;
            body->predictIntegratedTransform(dt, predicted);
            body->proceedToTransform(predicted);
        }
        if (activation) update_activation(body, dt);
    });
    activation_done_ = activation;
}

void DynamicsWorld::updateActivationState(btScalar dt) {
    if (activation_done_) {
        activation_done_ = false;
        return;
    }
    btDiscreteDynamicsWorld::updateActivationState(dt);
}

// ---- boxes

// Each box is computed in parallel as Bullet's updateSingleAabb computes it; the broadphase then
// takes them one by one in the world's order, as it always has.
void DynamicsWorld::updateAabbs() {
    const int n = m_collisionObjects.size();
    if (ways <= 1 || getDebugDrawer() || pool().chunks(n, kBoxGrain, ways) <= 1) {
        btCollisionWorld::updateAabbs();
        return;
    }
    if (static_cast<int>(boxes_.size()) < n) boxes_.resize(static_cast<std::size_t>(n));
    const bool continuous = getDispatchInfo().m_useContinuous;
    pool().for_chunks(n, kBoxGrain, ways, [&](int b, int e, int) {
        const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                               gContactBreakingThreshold);
        for (int i = b; i < e; ++i) {
            btCollisionObject* co = m_collisionObjects[i];
            Box& box = boxes_[static_cast<std::size_t>(i)];
            box.what = kKeep;
            if (!m_forceUpdateAllAabbs && !co->isActive()) continue;
            const btCollisionShape* shape = co->getCollisionShape();
            shape->getAabb(co->getWorldTransform(), box.min, box.max);
            box.min -= margin;
            box.max += margin;
            if (continuous && co->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                !co->isStaticOrKinematicObject()) {
                btVector3 min2, max2;
                shape->getAabb(co->getInterpolationWorldTransform(), min2, max2);
                min2 -= margin;
                max2 += margin;
                box.min.setMin(min2);
                box.max.setMax(max2);
            }
            // Bullet drops an object whose box blew up (it reports it only to a debug drawer).
            const bool sane =
                co->isStaticObject() || (box.max - box.min).length2() < btScalar(1e12);
            box.what = sane ? kSet : kDrop;
            box.proxy = co->getBroadphaseHandle();
        }
    });
    // The broadphase's walk is serial and misses the cache on every proxy and tree leaf: fetch
    // them a few objects ahead.
    btBroadphaseInterface* bp = m_broadphasePairCache;
    constexpr int kAhead = 8;
    for (int i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const Box& ahead = boxes_[static_cast<std::size_t>(i + kAhead)];
            if (ahead.what == kSet) __builtin_prefetch(ahead.proxy);
        }
        if (dbvt && i + kAhead / 2 < n) {
            const Box& near = boxes_[static_cast<std::size_t>(i + kAhead / 2)];
            if (near.what == kSet) __builtin_prefetch(static_cast<btDbvtProxy*>(near.proxy)->leaf);
        }
        const Box& box = boxes_[static_cast<std::size_t>(i)];
        if (box.what == kSet)
            bp->setAabb(box.proxy, box.min, box.max, m_dispatcher1);
        else if (box.what == kDrop)
            m_collisionObjects[i]->setActivationState(DISABLE_SIMULATION);
    }
}

// ---- the solver

// Forms the solver's groups exactly as Bullet's island callback does (islands in order, closed
// once a group holds more than the batch size of manifolds), but records them instead.
struct GroupCollector : btSimulationIslandManager::IslandCallback {
    DynamicsWorld& world;
    int batch;
    explicit GroupCollector(DynamicsWorld& w, int batch_size) : world(w), batch(batch_size) {
        world.groups_.clear();
        world.group_bodies_.clear();
        world.group_manifolds_.clear();
        open();
    }
    void open() {
        world.groups_.push_back({static_cast<int>(world.group_bodies_.size()), 0,
                                 static_cast<int>(world.group_manifolds_.size()), 0, false});
    }
    void processIsland(btCollisionObject** bodies, int body_count, btPersistentManifold** manifolds,
                       int manifold_count, int) override {
        DynamicsWorld::Group& g = world.groups_.back();
        world.group_bodies_.insert(world.group_bodies_.end(), bodies, bodies + body_count);
        world.group_manifolds_.insert(world.group_manifolds_.end(), manifolds,
                                      manifolds + manifold_count);
        g.body_count += body_count;
        g.manifold_count += manifold_count;
        for (int i = 0; i < manifold_count && !g.shared; ++i)
            g.shared = manifolds[i]->getBody0()->isKinematicObject() ||
                       manifolds[i]->getBody1()->isKinematicObject();
        if (batch <= 1 || g.manifold_count > batch) open();
    }
};

// Groups share no moving body, so each is solved whole on some thread by a solver of its own
// (a group's solve starts from nothing kept from the last). Groups touching a kinematic body
// are solved in Bullet's order on this thread: each of them writes that body back. A group of
// bodies without contacts is solved too: the solver is what turns forces into velocity.
void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    if (ways <= 1 || getNumConstraints() > 0 || !m_islandManager->getSplitIslands() ||
        typeid(*m_constraintSolver) != typeid(btSequentialImpulseConstraintSolver)) {
        btDiscreteDynamicsWorld::solveConstraints(info);
        return;
    }
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    {
        GroupCollector collect(*this, info.m_minimumSolverBatchSize);
        m_islandManager->buildAndProcessIslands(m_dispatcher1, this, &collect);
    }
    parallel_groups_.clear();
    for (int i = 0; i < static_cast<int>(groups_.size()); ++i)
        if (!groups_[static_cast<std::size_t>(i)].shared &&
            groups_[static_cast<std::size_t>(i)].body_count +
                    groups_[static_cast<std::size_t>(i)].manifold_count >
                0)
            parallel_groups_.push_back(i);
    auto solve = [&](btSequentialImpulseConstraintSolver& solver, const Group& g) {
        btCollisionObject** bodies = g.body_count ? &group_bodies_[g.bodies] : nullptr;
        btPersistentManifold** manifolds =
            g.manifold_count ? &group_manifolds_[g.manifolds] : nullptr;
        solver.solveGroup(bodies, g.body_count, manifolds, g.manifold_count, nullptr, 0, info,
                          m_debugDrawer, m_dispatcher1);
    };
    Workers& workers = pool();
    const int n = static_cast<int>(parallel_groups_.size());
    // A few groups are a small world's whole solve: not worth waking anyone for.
    const int grain = n >= kMinParallelGroups ? 1 : std::max(n, 1);
    const int chunks = workers.chunks(n, grain, ways);
    while (static_cast<int>(solvers_.size()) < chunks)
        solvers_.push_back(std::make_unique<btSequentialImpulseConstraintSolver>());
    workers.for_chunks(n, grain, ways, [&](int b, int e, int k) {
        for (int i = b; i < e; ++i)
            solve(*solvers_[static_cast<std::size_t>(k)],
                  groups_[static_cast<std::size_t>(parallel_groups_[static_cast<std::size_t>(i)])]);
    });
    auto& serial = static_cast<btSequentialImpulseConstraintSolver&>(*m_constraintSolver);
    for (const Group& g : groups_)
        if (g.shared) solve(serial, g);
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

}  // namespace engine::physics
