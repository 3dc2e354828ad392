// Ray queries: Bullet's tree finds the candidates, the exact per-shape test decides.
#include <algorithm>
#include <cmath>

#include "engine/physics/state.h"

namespace engine::physics {
namespace {

constexpr float kMaxRay = 1e5f;
// Up to this reach the candidates come from a box query around the ray, which costs less per tree
// node than the ray's slab test; longer rays would gather too many boxes that way.
constexpr float kShortRay = 4;

struct RayCallback : btBroadphaseRayCallback {
    const Server::State* state = nullptr;
    vec3 from{0}, dir{0};
    float best = 0;
    unsigned mask = 0;
    bool triggers = true;
    const VolRec* hit = nullptr;
    vec3 normal{0};

    void test(const VolRec& v) {
        if (v.placed == Placement::Out) return;
        const int layer = v.layer;
        if (layer < 0 || layer > 31 || !((mask >> layer) & 1u)) return;
        if (v.trigger && !triggers) return;
        const btTransform t = state->current_pose(v);
        const btMatrix3x3& basis = t.getBasis();
        const vec3 o = to_gl(basis.transpose() * (to_bt(from) - t.getOrigin()));
        const vec3 d = to_gl(basis.transpose() * to_bt(dir));
        auto h = ray_shape(v.dims, o, d, best);
        if (!h) return;
        // Ties go to the earlier volume, whatever order the tree yields them in.
        if (hit && h->t == best && v.order > hit->order) return;
        best = h->t;
        hit = &v;
        normal = to_gl(basis * to_bt(h->normal));
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co->getUserIndex() == kVolumeTag) {
            test(*static_cast<const VolRec*>(co->getUserPointer()));
        } else {
            for (const VolRec* v : static_cast<const BodyRec*>(co->getUserPointer())->solids)
                test(*v);
        }
        return true;
    }
};

}  // namespace

std::optional<RayHit> Server::raycast(vec3 origin, vec3 direction, float length,
                                      unsigned layer_mask) {
    const float len2 = glm::dot(direction, direction);
    if (!(len2 > 0) || !(length > 0)) return std::nullopt;
    State& s = *s_;
    s.flush();
    length = std::min(length, kMaxRay);
    RayCallback cb;
    cb.state = &s;
    cb.from = origin;
    cb.dir = direction / std::sqrt(len2);
    cb.best = length;
    cb.mask = layer_mask;
    cb.triggers = s.rays_hit_triggers;
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = cb.dir[i] == 0 ? BT_LARGE_FLOAT : 1 / cb.dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    // The tree's box test is strict at the far end; pad it so a surface at exactly the ray's
    // reach gets to the exact test, which keeps the true length.
    const float reach = length * 1.001f + 0.001f;
    cb.m_lambda_max = reach;
    const vec3 to = origin + cb.dir * reach;
    // Either way every volume the ray can touch is tested exactly, so the hit is the same.
    if (reach <= kShortRay)
        s.broadphase.aabbTest(to_bt(glm::min(origin, to)), to_bt(glm::max(origin, to)), cb);
    else
        s.broadphase.rayTest(to_bt(origin), to_bt(to), cb);
    if (!cb.hit) return std::nullopt;
    RayHit hit;
    hit.volume = cb.hit->id;
    hit.distance = cb.best;
    hit.point = origin + cb.dir * cb.best;
    hit.normal = cb.normal;
    return hit;
}

}  // namespace engine::physics
