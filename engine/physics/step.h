#pragma once
// Bullet's discrete world and dispatcher with the step's independent work spread over the worker
// pool: per-body integration, each object's new box, and the narrowphase of pairs that can
// neither make nor free a manifold. Whatever changes shared state (the broadphase tree, the
// manifold list, islands, the solver) stays on the caller's thread in Bullet's own order, so
// the results are bit for bit those of Bullet's serial step whatever the worker count.
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    // How many ways the step may split; 1 is Bullet's own loop.
    int ways = 1;
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    std::vector<std::uint8_t> later_;       // per pair: left for the serial pass
    std::vector<btManifoldArray> scratch_;  // per chunk, for asking algorithms their manifolds
};

struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Bullet's list of moving bodies, so many can leave in one pass.
    btAlignedObjectArray<btRigidBody*>& moving() { return m_nonStaticRigidBodies; }
    int ways = 1;

    void applyGravity() override;
    void clearForces() override;
    void synchronizeMotionStates() override;
    void updateAabbs() override;

protected:
    void saveKinematicState(btScalar dt) override;
    void predictUnconstraintMotion(btScalar dt) override;
    void createPredictiveContacts(btScalar dt) override;
    void integrateTransforms(btScalar dt) override;
    void updateActivationState(btScalar dt) override;

private:
    struct Box {
        btVector3 min, max;
        bool set;
    };
    std::vector<Box> boxes_;
    bool ccd_ = false;  // some moving body sweeps this step: integration stays Bullet's
};

}  // namespace engine::physics
