#pragma once
// The world's physics: its objects' bodies and volumes kept in the physics server, code moves
// synced in before each step, motion written back after it, and the step's contact events
// delivered to components.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/server.h"
// Callers of raycast and contact handlers read these parts.
#include "engine/scene/body.h"
#include "engine/scene/collider.h"

namespace engine {

class GameObject;

struct RayHit {
    GameObject* object = nullptr;  // the hit volume's object
    Collider* collider = nullptr;
    vec3 point{0};
    vec3 normal{0};
    float distance = 0;
};

constexpr int kIgnoreRaycastLayer = 2;
constexpr unsigned kDefaultRayMask = ~(1u << kIgnoreRaycastLayer);

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void set_gravity(vec3 g) { server_.set_gravity(g); }
    vec3 gravity() const { return server_.gravity(); }
    void set_rays_hit_triggers(bool on) { server_.set_rays_hit_triggers(on); }
    bool rays_hit_triggers() const { return server_.rays_hit_triggers(); }
    // Which layers' volumes can meet (bit j of masks[i]); rays keep to their own layer mask.
    void set_layer_masks(const std::array<std::uint32_t, 32>& masks) {
        server_.set_layer_masks(masks);
    }

    // Object lifecycle, called by the world: an object's volumes and body join at the start of the
    // frame after it was created, and leave when it is removed or deactivated.
    void add_object(GameObject& obj);
    void remove_object(GameObject& obj);
    void set_object_active(GameObject& obj);
    void layer_changed(GameObject& obj);
    // Every object lets go of its handles; the records go with the server. For teardown.
    void forget_all();

    // One fixed step: sync code-moved transforms in, simulate, write dynamic motion back, then
    // deliver enter/stay/exit to components. The world sets Time::delta to `dt` around it.
    void step(float dt);

    struct Counts {
        std::size_t bodies = 0, volumes = 0, pairs = 0;
    };
    Counts counts() const;
    // Bodies and volumes as they stand (removed ones are null), for drawing them.
    const std::vector<Body*>& bodies() const { return bodies_; }
    const std::vector<Collider*>& volumes() const { return volumes_; }
    bool sleeping(const Body& b) const;

    // Contacts and ray casts as they happen, for drawing them (off: null, one test each).
    struct Seen {
        struct Contact {
            vec3 point, normal;
            bool trigger;
        };
        struct Ray {
            vec3 from, to;
            bool hit;
        };
        std::vector<Contact> contacts;
        std::vector<Ray> rays;
    };
    void set_seen(Seen* s) { seen_ = s; }

    // Ray casts that name no layers see these (the project may skip more layers than layer 2).
    void set_ray_mask(unsigned mask) { ray_mask_ = mask; }
    std::optional<RayHit> raycast(vec3 origin, vec3 direction, float length) const {
        return raycast(origin, direction, length, ray_mask_);
    }
    std::optional<RayHit> raycast(vec3 origin, vec3 direction, float length,
                                  unsigned layer_mask) const;

    // Parts calling back (Body/Collider setters).
    void body_changed(Body& b);
    void body_drag_changed(Body& b);
    void body_velocity_changed(Body& b);
    void body_force(Body& b, vec3 force);
    void collider_changed(Collider& c);

private:
    physics::BodyId ensure_body(Body& b);
    void ensure_volume(Collider& c);
    void refresh(Collider& c);
    void forget(Collider& c);
    void forget(Body& b);
    void activate(Body& b);
    void compact();
    void sync();
    void write_back();
    void prefetch_events(std::span<const physics::ContactEvent> events, std::size_t i) const;
    void deliver(const physics::ContactEvent& e, bool side_a);

    mutable physics::Server server_;
    // Creation order, as the server's; removed ones leave holes until the next step.
    std::vector<Body*> bodies_;
    std::vector<Collider*> volumes_;
    std::size_t holes_ = 0;
    // By handle slot, for mapping the server's answers back.
    std::vector<Body*> body_by_slot_;
    std::vector<Collider*> volume_by_slot_;
    unsigned ray_mask_ = kDefaultRayMask;
    Seen* seen_ = nullptr;
};

}  // namespace engine
