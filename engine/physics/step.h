#pragma once
// Bullet's discrete world and dispatcher with the step's independent work spread over the worker
// pool: per-body integration, each object's new box, and the narrowphase of pairs that can
// neither make nor free a manifold. Whatever changes shared state (the broadphase tree, the
// manifold list, islands, the solver) stays on the caller's thread in Bullet's own order, so
// the results are bit for bit those of Bullet's serial step whatever the worker count.
#include <cstdint>
#include <memory>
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
    bool dbvt = false;  // the broadphase is a btDbvtBroadphase, whose proxies lead to leaves

    void applyGravity() override;
    void clearForces() override;
    void synchronizeMotionStates() override;
    void updateAabbs() override;
    void solveConstraints(btContactSolverInfo& info) override;
    int stepSimulation(btScalar dt, int max_substeps, btScalar fixed_dt) override;

protected:
    void saveKinematicState(btScalar dt) override;
    void predictUnconstraintMotion(btScalar dt) override;
    void createPredictiveContacts(btScalar dt) override;
    void integrateTransforms(btScalar dt) override;
    void updateActivationState(btScalar dt) override;

private:
    struct Box {
        btVector3 min, max;
        btBroadphaseProxy* proxy;
        std::uint8_t what;  // kept, set, or dropped from the simulation (a box blown up)
    };
    std::vector<Box> boxes_;
    bool ccd_ = false;  // some moving body sweeps this step: integration stays Bullet's
    // Cheap passes done with a neighbouring one, in the same walk over the bodies.
    bool gravity_due_ = false;      // applyGravity waits for the motion prediction
    bool activation_done_ = false;  // integration updated activation too
    bool forces_cleared_ = false;   // motion-state sync cleared forces too
    bool one_substep_ = false;      // this step syncs motion states once, then clears forces

    // The solver's groups, as Bullet's island callback forms them, each solved whole.
    struct Group {
        int bodies, body_count, manifolds, manifold_count;
        bool shared;  // touches a kinematic body, which every group touching it writes
    };
    std::vector<Group> groups_;
    std::vector<btCollisionObject*> group_bodies_;
    std::vector<btPersistentManifold*> group_manifolds_;
    std::vector<int> parallel_groups_;
    std::vector<std::unique_ptr<btSequentialImpulseConstraintSolver>> solvers_;  // per chunk
    friend struct GroupCollector;
};

}  // namespace engine::physics
