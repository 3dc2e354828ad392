// The step's parallel parts. Each override does exactly what Bullet's own loop does, item by
// item; only which thread runs an item differs, and no item touches another's data.
#include "engine/physics/step.h"

#include <array>
#include <typeinfo>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>

#include "engine/physics/workers.h"

namespace engine::physics {
namespace {

// Items per chunk below which splitting costs more than it saves.
constexpr int kBodyGrain = 512;
constexpr int kBoxGrain = 256;
constexpr int kPairGrain = 128;

Workers& pool() {
    return Workers::shared();
}

template <class F>
void each_body(btAlignedObjectArray<btRigidBody*>& bodies, int ways, F&& f) {
    pool().for_chunks(bodies.size(), kBodyGrain, ways, [&](int b, int e, int) {
        for (int i = b; i < e; ++i) f(bodies[i]);
    });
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

void DynamicsWorld::applyGravity() {
    if (ways <= 1) {
        btDiscreteDynamicsWorld::applyGravity();
        return;
    }
    each_body(m_nonStaticRigidBodies, ways, [](btRigidBody* body) {
        if (body->isActive()) body->applyGravity();
    });
}

void DynamicsWorld::clearForces() {
    if (ways <= 1) {
        btDiscreteDynamicsWorld::clearForces();
        return;
    }
    each_body(m_nonStaticRigidBodies, ways, [](btRigidBody* body) { body->clearForces(); });
}

void DynamicsWorld::synchronizeMotionStates() {
    if (ways <= 1 || m_synchronizeAllMotionStates) {
        btDiscreteDynamicsWorld::synchronizeMotionStates();
        return;
    }
    each_body(m_nonStaticRigidBodies, ways, [this](btRigidBody* body) {
        if (body->isActive()) synchronizeSingleMotionState(body);
    });
}

void DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
    ccd_ = true;
    if (ways <= 1) {
        btDiscreteDynamicsWorld::predictUnconstraintMotion(dt);
        return;
    }
    // Whether any body may sweep this step, found on the way: such a step keeps Bullet's own
    // integration, which tests sweeps against bodies already moved.
    std::array<bool, Workers::kChunks> sweeps{};
    const bool continuous = getDispatchInfo().m_useContinuous;
    pool().for_chunks(m_nonStaticRigidBodies.size(), kBodyGrain, ways, [&](int b, int e, int k) {
        bool any = false;
        for (int i = b; i < e; ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (continuous && body->getCcdSquareMotionThreshold() != 0) any = true;
            if (!body->isStaticOrKinematicObject()) {
                body->applyDamping(dt);
                body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
            }
        }
        sweeps[static_cast<std::size_t>(k)] = any;
    });
    ccd_ = false;
    for (bool s : sweeps) ccd_ = ccd_ || s;
}

void DynamicsWorld::createPredictiveContacts(btScalar dt) {
    if (ways <= 1 || ccd_ || m_predictiveManifolds.size() > 0) {
        btDiscreteDynamicsWorld::createPredictiveContacts(dt);
        return;
    }
    // Without sweeps Bullet's pass only resets each body's hit fraction.
    each_body(m_nonStaticRigidBodies, ways, [](btRigidBody* body) { body->setHitFraction(1.f); });
}

void DynamicsWorld::integrateTransforms(btScalar dt) {
    if (ways <= 1 || ccd_ || m_applySpeculativeContactRestitution) {
        btDiscreteDynamicsWorld::integrateTransforms(dt);
        return;
    }
    each_body(m_nonStaticRigidBodies, ways, [dt](btRigidBody* body) {
        body->setHitFraction(1.f);
        if (body->isActive() && !body->isStaticOrKinematicObject()) {
            btTransform predicted;
            body->predictIntegratedTransform(dt, predicted);
            body->proceedToTransform(predicted);
        }
    });
}

void DynamicsWorld::updateActivationState(btScalar dt) {
    if (ways <= 1) {
        btDiscreteDynamicsWorld::updateActivationState(dt);
        return;
    }
    each_body(m_nonStaticRigidBodies, ways, [dt](btRigidBody* body) {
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
    });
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
            const btCollisionObject* co = m_collisionObjects[i];
            Box& box = boxes_[static_cast<std::size_t>(i)];
            box.set = m_forceUpdateAllAabbs || co->isActive();
            if (!box.set) continue;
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
        }
    });
    btBroadphaseInterface* bp = m_broadphasePairCache;
    for (int i = 0; i < n; ++i) {
        const Box& box = boxes_[static_cast<std::size_t>(i)];
        if (!box.set) continue;
        btCollisionObject* co = m_collisionObjects[i];
        // Bullet drops an object whose box blew up (it reports it only to a debug drawer).
        if (co->isStaticObject() || (box.max - box.min).length2() < btScalar(1e12))
            bp->setAabb(co->getBroadphaseHandle(), box.min, box.max, m_dispatcher1);
        else
            co->setActivationState(DISABLE_SIMULATION);
    }
}

}  // namespace engine::physics
