/*
 * Turns the effect names on scene objects into short-lived visuals, reading the world but never
 * changing it. When update() meets a new effect object it calls burst(), which fills the particle
 * list; for "sink" objects it keeps a snapshot of the dead figure and turns it into sinking ghosts
 * once the object is gone. It then ages particles and ghosts by the world's clock, drops the
 * expired ones and rebuilds the instance list from the rest. The serials kept from the previous
 * update tell new objects from known ones.
 */
#include "platform/render/effects.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"

namespace render {

using engine::vec3;
using engine::vec4;

namespace {

constexpr float kGravity = 9.8f;
constexpr int kMaxParticles = 1500;  // a chain of drums must not grow it without end
constexpr float kSinkTime = 1.2f, kSinkDepth = 1.4f;

// Scale applies first, then rotation, then translation, so the offset is not scaled or turned by
// the object itself.
glm::mat4 local_matrix(const engine::GameObject& o) {
    return glm::translate(glm::mat4(1), o.local_position()) * glm::mat4_cast(o.local_rotation()) *
           glm::scale(glm::mat4(1), o.local_scale());
}

}  // namespace

// A xorshift step: the seed must not be 0, as 0 maps to itself and each result would be 0. For a
// 32-bit seed the upper 24 bits are kept, which a float holds exactly, and the result lies from 0
// up to but not including 1; 8388608 gives 0.5.
float Effects::random() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return float(seed_ >> 8) * (1.0f / 16777216.0f);
}

// Picking the height evenly in -1 to 1 and the angle evenly spreads directions evenly over the
// sphere. The height goes into y: a = 0 and z = 0 give (1, 0, 0).
vec3 Effects::random_dir() {
    const float a = random() * 6.2831853f, z = random() * 2 - 1;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

void Effects::snapshot(const engine::GameObject& root, std::vector<EffectInstance>& out) const {
    std::vector<std::pair<const engine::GameObject*, glm::mat4>> stack;
    glm::mat4 base(1);
    // Each ancestor is multiplied on the left, so the product runs from the outermost parent
    // inward and the copies come out in world space.
    for (const engine::GameObject* p = root.parent(); p; p = p->parent())
        base = local_matrix(*p) * base;
    stack.push_back({&root, base * local_matrix(root)});
    while (!stack.empty()) {
        // Taken as a copy, since pop_back() destroys the entry on the stack.
        auto [o, m] = stack.back();
        stack.pop_back();
        // An inactive object takes its whole subtree out of the copy, whereas one that fails the
        // renderer test below is merely left out itself and its children are still visited.
        if (!o->active()) continue;
        if (const engine::Renderer* r = o->renderer();
            r && r->visible && r->color.w > 0 && r->effect.empty())
            out.push_back({mesh_kind(r->mesh), m, r->color, r->emission, ""});
        for (const engine::GameObject* c : o->children())
            stack.push_back({c, m * local_matrix(*c)});
    }
}

void Effects::burst(const std::string& effect, vec3 at, float floor) {
    // At the limit new particles are dropped and the ones already living stay. The floor is set
    // here, so the lists below leave it out.
    auto add = [&](Particle p) {
        p.floor = floor;
        if (parts_.size() < std::size_t(kMaxParticles)) parts_.push_back(p);
    };
    if (effect == "blood") {
        for (int i = 0; i < 4; ++i) {
            vec3 d = random_dir();
            // Folds the direction upward, between 0.3 and 1.1, so each drop first rises and then
            // falls.
            d.y = std::fabs(d.y) * 0.8f + 0.3f;
            const float s = 0.05f + random() * 0.05f;
            add({Kind::Drop, at + vec3(0, 0.9f, 0), d * (1.5f + random() * 2.5f), 0, 3.0f, s, s,
                 vec4(0.45f, 0.02f, 0.03f, 1), vec3(0.08f, 0, 0)});
        }
        return;
    }
    // A bomb's blast is some 2.5 across; a car's smaller one about a third of that.
    const float r = effect == "blast" ? 2.5f : 0.9f;
    // From here sizes and most speeds scale with r, and a name other than "blood" or "blast" gets
    // the small explosion. The flash swells from 1.7 to 2.2 times r within 0.09 seconds.
    add({Kind::Flash, at, vec3(0), 0, 0.09f, r * 1.7f, r * 2.2f, vec4(1, 0.95f, 0.75f, 0.9f),
         vec3(1, 0.9f, 0.6f)});
    for (int i = 0; i < 6; ++i) {
        const vec3 d = random_dir();
        add({Kind::Fire, at + d * (r * 0.3f), d * r * 0.6f + vec3(0, r * 0.5f, 0), 0,
             0.45f + random() * 0.25f, r * (0.7f + random() * 0.3f), r * 0.1f,
             vec4(1, 0.45f + random() * 0.2f, 0.08f, 1), vec3(0.9f, 0.38f, 0.05f)});
    }
    for (int i = 0; i < 8; ++i) {
        vec3 d = random_dir();
        d.y = std::fabs(d.y) * 0.5f;
        const float g = 0.3f + random() * 0.12f;
        // Starting ages run from 0 down to -0.7, so the puffs appear one after another; update()
        // keeps a particle of negative age still and undrawn.
        add({Kind::Smoke, at + d * (r * 0.4f) + vec3(0, r * 0.2f, 0),
             d * r * 0.5f + vec3(0, 0.6f + random() * 0.6f, 0), -0.1f * float(i),
             2.2f + random() * 1.2f, r * 0.5f, r * 1.4f, vec4(g, g, g, 0.75f), vec3(0)});
    }
    for (int i = 0; i < 10; ++i) {
        vec3 d = random_dir();
        d.y = std::fabs(d.y) + 0.4f;
        const float s = r * (0.05f + random() * 0.05f);
        add({Kind::Debris, at, glm::normalize(d) * r * (2.5f + random() * 2.0f), 0,
             1.4f + random() * 0.6f, s, s, vec4(0.12f, 0.1f, 0.09f, 1), vec3(0),
             glm::normalize(random_dir() + vec3(0, 0.01f, 0)), 4 + random() * 8});
    }
    // The ring and the scorch lie a little above the floor, so that they do not compete with its
    // surface for depth.
    add({Kind::Ring, vec3(at.x, floor + 0.08f, at.z), vec3(0), 0, 0.5f, r * 0.4f, r * 3.2f,
         vec4(1, 0.85f, 0.6f, 0.8f), vec3(0.8f, 0.6f, 0.35f)});
    add({Kind::Scorch, vec3(at.x, floor + 0.015f, at.z), vec3(0), 0, 10, r * 1.3f, r * 1.3f,
         vec4(1, 1, 1, 0.9f), vec3(0), vec3(0, 1, 0), random() * 6.2831853f});
}

void Effects::update(const engine::World& world, vec3 eye) {
    const float now = world.time().time;
    // Another world, another scene or a clock that went back makes the stored serials and ages
    // meaningless. After the reset the step is 0, and effect objects already present burst at once
    // because seen_ is empty.
    if (&world != world_ || world.scene_name() != scene_ || now < clock_) {
        world_ = &world;
        scene_ = world.scene_name();
        parts_.clear();
        ghosts_.clear();
        dying_.clear();
        seen_.clear();
        clock_ = now;
    }
    const float dt = now - clock_;
    clock_ = now;
    now_.clear();
    for (auto& o : world.objects()) {
        const engine::Renderer* r = o->renderer();
        if (!r || r->effect.empty() || r->effect == "beacon" || !o->active() || o->removed())
            continue;
        // Removed and inactive objects were skipped above, so a serial missing from now_ means its
        // effect has ended.
        now_.insert(o->serial());
        if (r->effect == "sink") {
            // Followed while its figure lies dead, to be let down once it is removed.
            const engine::GameObject* root = o->parent();
            if (root && root->name() == "dead") {
                // Taken anew on each update, so the ghosts start from the last pose seen before
                // the figure went.
                auto& parts = dying_[o->serial()];
                parts.clear();
                snapshot(*root, parts);
            }
            continue;
        }
        // seen_ holds the previous update's serials. An object bursts once while it stays listed,
        // but one that is inactive for an update and comes back bursts again.
        if (seen_.count(o->serial())) continue;
        const vec3 at = o->position();
        // The floor under the burst, for the scorch, the ring and where drops land. A query
        // only: it changes nothing in the world.
        float floor = at.y - 0.15f;
        // The ray starts 0.3 above the object and is 4 long, so it finds floors down to 3.7 below.
        // On a miss or a trigger the default stays: an object at height 1 gets 0.85.
        if (auto hit = world.physics().raycast(at + vec3(0, 0.3f, 0), vec3(0, -1, 0), 4.0f)) {
            if (hit->collider && !hit->collider->trigger()) floor = hit->point.y;
        }
        burst(r->effect, at, floor);
    }
    for (auto it = dying_.begin(); it != dying_.end();) {
        if (now_.count(it->first)) {
            ++it;
            continue;
        }
        // The serial is gone, so the stored parts become ghosts of age 0, and erasing the entry
        // keeps them from being added twice.
        for (const EffectInstance& e : it->second) ghosts_.push_back({e, 0});
        it = dying_.erase(it);
    }
    // This update's serials become the known ones; the old set lands in now_ and is cleared at the
    // next update.
    std::swap(seen_, now_);

    instances_.clear();
    // Survivors are packed toward the front in place. keep never passes the element being read, so
    // nothing unread is overwritten.
    std::size_t keep = 0;
    for (Particle& p : parts_) {
        p.age += dt;
        if (p.age >= p.life) continue;
        if (p.age >= 0) {
            switch (p.kind) {
                case Kind::Debris:
                case Kind::Drop:
                    p.vel.y -= kGravity * dt;
                    p.pos += p.vel * dt;
                    if (p.pos.y < p.floor + p.size0 * 0.5f) {
                        // The new value is built in full from the old p before it replaces it. Its
                        // age restarts at 0 with a life of 2.5 to 4 seconds, so the splat is drawn
                        // in this same update and no longer moves.
                        if (p.kind == Kind::Drop) {
                            // Landed: a flat splat that lies a few seconds and fades.
                            p = {Kind::Splat,
                                 vec3(p.pos.x, p.floor + 0.012f, p.pos.z),
                                 vec3(0),
                                 0,
                                 2.5f + random() * 1.5f,
                                 p.size0 * 3,
                                 p.size0 * 3.5f,
                                 p.color,
                                 vec3(0),
                                 vec3(0, 1, 0),
                                 random() * 6.2831853f,
                                 p.floor};
                        } else {
                            p.pos.y = p.floor + p.size0 * 0.5f;
                            // The bounce keeps 30 percent of the fall and 40 percent of the
                            // sideways speed: falling at 4 turns into rising at 1.2.
                            p.vel *= vec3(0.4f, -0.3f, 0.4f);
                            p.spin *= 0.5f;
                        }
                    }
                    break;
                case Kind::Smoke:
                case Kind::Fire:
                    p.pos += p.vel * dt;
                    // Exponential drag depends only on the time passed: two steps of 0.05 seconds
                    // slow a puff just as much as one of 0.1, by a factor of about 0.86.
                    p.vel *= std::exp(-1.5f * dt);
                    break;
                default:
                    break;
            }
        }
        parts_[keep++] = p;
        // Kept for later but not drawn, as its delay is still running.
        if (p.age < 0) continue;
        const float t = p.age / p.life;
        // Linear from the first size to the second: smoke of a blast with r = 2.5 goes from 1.25
        // to 3.5 and is 2.375 halfway.
        const float size = p.size0 + (p.size1 - p.size0) * t;
        EffectInstance e{MeshKind::Sphere, glm::mat4(1), p.color, p.emission, ""};
        glm::mat4 m = glm::translate(glm::mat4(1), p.pos);
        switch (p.kind) {
            case Kind::Flash:
                e.color.w *= 1 - t;
                m = glm::scale(m, vec3(size));
                break;
            case Kind::Fire:
                e.kind = MeshKind::Sphere;
                e.emission *= 1 - t * 0.6f;
                m = glm::scale(m, vec3(size));
                break;
            case Kind::Smoke: {
                // A puff faces the camera, turned about its own axis as it rises.
                e.kind = MeshKind::Plane;
                e.texture = "textures/fx/smoke.png";
                // Fades in over the first sixth of its life and out over the whole of it: at t =
                // 0.5 the 0.75 alpha becomes 0.375.
                e.color.w *= std::min(1.0f, t * 6) * (1 - t);
                vec3 n = eye - p.pos;
                // An eye right at the puff gives no direction to normalize, so a fixed one is
                // used.
                n = glm::length(n) > 1e-3f ? glm::normalize(n) : vec3(0, 0, 1);
                // When the view is almost vertical the up axis would be nearly parallel to n and
                // the cross product close to zero, so x takes its place.
                const vec3 side = glm::normalize(
                    glm::cross(std::fabs(n.y) > 0.95f ? vec3(1, 0, 0) : vec3(0, 1, 0), n));
                const vec3 up = glm::cross(n, side);
                const float s = size * 0.1f;  // the plane is 10 across
                // The plane's normal is its y axis, so the y column points at the eye and the
                // other two span the screen.
                m[0] = vec4(side * s, 0);
                m[1] = vec4(n * s, 0);
                m[2] = vec4(up * s, 0);
                // Multiplied on the right, so the turn is about the plane's own normal and it
                // keeps facing the eye.
                m = m * glm::rotate(glm::mat4(1), p.age * 0.4f, vec3(0, 1, 0));
                break;
            }
            case Kind::Debris:
                e.kind = MeshKind::RoundedBox;
                m = glm::rotate(m, p.age * p.spin, p.axis);
                // Shrinks only in the last quarter of its life: at t = 0.9 it has 0.4 of its size.
                m = glm::scale(m, vec3(size) * std::min(1.0f, (1 - t) * 4));
                break;
            case Kind::Ring:
                e.kind = MeshKind::Ring;
                e.color.w *= 1 - t;
                e.emission *= 1 - t;
                m = glm::scale(m, vec3(size, size * 0.25f, size));
                break;
            case Kind::Scorch:
            case Kind::Splat:
                e.kind = MeshKind::Plane;
                e.texture =
                    p.kind == Kind::Scorch ? "textures/fx/scorch.png" : "textures/fx/glow.png";
                // Lies whole for most of its life, then fades.
                e.color.w *=
                    std::clamp((1 - t) * 3, 0.0f, 1.0f) * (p.kind == Kind::Splat ? 0.95f : 1);
                m = glm::rotate(m, p.spin, vec3(0, 1, 0));
                m = glm::scale(m, vec3(size * 0.1f, 1, size * 0.1f));
                break;
            case Kind::Drop:
                m = glm::scale(m, vec3(size));
                break;
        }
        e.model = m;
        instances_.push_back(e);
    }
    parts_.resize(keep);

    keep = 0;
    for (Ghost& g : ghosts_) {
        g.age += dt;
        if (g.age >= kSinkTime) continue;
        ghosts_[keep++] = g;
        const float t = g.age / kSinkTime;
        EffectInstance e = g.part;
        // Multiplied on the left, so it sinks straight down in world space however the part is
        // turned. The stored part keeps its first matrix, so the shift is worked out from the age
        // and does not add up: halfway it is 0.7 down at 0.7425 of its alpha.
        e.model = glm::translate(glm::mat4(1), vec3(0, -kSinkDepth * t, 0)) * e.model;
        e.color.w *= 0.99f * (1 - t * t);  // blended from the first frame: it fades as it goes
        instances_.push_back(e);
    }
    // Cuts off the leftovers behind the packed survivors.
    ghosts_.resize(keep);
}

}  // namespace render
