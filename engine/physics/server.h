#pragma once
// The physics server: bodies and volumes known by handle, one fixed step at a time, its contact
// events handed back in a buffer, ray queries between steps. It knows nothing of what owns them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/bodies.h"
#include "engine/physics/contacts.h"
#include "engine/physics/ids.h"
#include "engine/physics/rays.h"
#include "engine/physics/volumes.h"

namespace engine::physics {

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Taken up at the next step.
    void set_gravity(vec3 g);
    vec3 gravity() const;
    void set_rays_hit_triggers(bool on);
    bool rays_hit_triggers() const;
    // Which layers' volumes can meet: bit j of masks[i] set means layers i and j pair (symmetric;
    // all ones by default). Volumes that do not meet have no contacts and no response; rays are not
    // filtered by it.
    void set_layer_masks(const std::array<std::uint32_t, 32>& masks);
    const std::array<std::uint32_t, 32>& layer_masks() const;
    // How many threads the step may use (at most the process's pool; 1 keeps it on the caller's).
    // The results are the same whatever the count.
    void set_workers(int n);
    int workers() const;

    // ---- bodies
    BodyId create_body(const BodyStart& start);
    // Its volumes go with it.
    void destroy_body(BodyId id);
    bool alive(BodyId id) const;
    // True when the kinematic switch flipped, which zeroes both velocities.
    bool set_props(BodyId id, const BodyProps& props);
    // In the simulation or out; coming in, it starts at `pose`. True when it came in.
    bool set_active(BodyId id, bool active, const Pose& pose);
    bool in_simulation(BodyId id) const;
    // Resting, as Bullet lets a body fall asleep (false for bodies out of the simulation).
    bool sleeping(BodyId id) const;
    // Moved by its owner: a dynamic body teleports, a kinematic one travels there this step.
    void move(BodyId id, const Pose& pose);
    void set_velocity(BodyId id, vec3 velocity, vec3 angular_velocity);
    void set_drag(BodyId id, Drag drag);
    void add_force(BodyId id, vec3 force);  // over the next step
    Pose pose(BodyId id) const;
    vec3 velocity(BodyId id) const;
    vec3 angular_velocity(BodyId id) const;
    // After a step: keep this rotation instead of the simulated one (a body frozen on every axis),
    // then say the owner has taken the pose, which carries its trigger volumes along.
    void hold_rotation(BodyId id, quat rotation);
    void pose_taken(BodyId id);
    // Volumes moving with the body, in the order they joined it.
    std::span<const VolumeId> volumes(BodyId id) const;

    // ---- volumes
    // Out of the simulation until `update` places it.
    VolumeId create_volume();
    void update(VolumeId id, const VolumeState& state);
    void set_layer(VolumeId id, int layer);
    void destroy_volume(VolumeId id);
    bool alive(VolumeId id) const;
    BodyId body_of(VolumeId id) const;    // while enabled
    vec3 velocity_of(VolumeId id) const;  // its body's, zero when static

    // ---- the step
    // Simulates `dt` and returns that step's contact events; the buffer holds until finish_step,
    // and handlers reading it may change bodies and volumes meanwhile.
    std::span<const ContactEvent> step(float dt);
    // False once either volume is gone or its contacts were ended since the step.
    bool current(const ContactEvent& e) const;
    void finish_step();
    // Pending shape rebuilds done now (the owner's sync ends with this).
    void flush();

    // Overlapping pairs the broadphase holds now (for the profiler's counts).
    std::size_t pair_count() const;

    // ---- ray queries
    std::optional<RayHit> raycast(vec3 origin, vec3 direction, float length, unsigned layer_mask);

    // ---- checking the server's shortcuts against Bullet's own paths
    // Bullet's arrays as they stand, each object named by its broadphase id.
    struct Internals {
        std::vector<std::array<int, 2>> pairs;      // the pair cache, in its order
        std::vector<int> hash, next;                // the cache's hash table and chains
        std::vector<std::array<int, 3>> manifolds;  // both objects and the point count
        std::vector<int> objects, moving;           // the world's objects and moving bodies
        std::vector<int> trees, stages;             // the broadphase's trees and stage lists
        friend bool operator==(const Internals&, const Internals&) = default;
    };
    Internals internals();
    // Objects leave Bullet's world one at a time through Bullet's own calls (slow).
    void set_bullet_removal(bool on);

    struct State;

private:
    std::unique_ptr<State> s_;
};

}  // namespace engine::physics
