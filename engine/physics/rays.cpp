// Ray queries: Bullet's trees find the candidates, the exact per-shape test decides.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/physics/state.h"

namespace engine::physics {
namespace {

constexpr float kMaxRay = 1e5f;
// Up to this reach the candidates come from a box query around the ray, which costs less per tree
// node than the ray's slab test; longer rays would gather too many boxes that way.
constexpr float kShortRay = 4;

struct RayQuery {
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
        // Ties go to the earlier volume, whatever order the tree yields them in; so the hit does
        // not depend on the order candidates come in.
        if (hit && h->t == best && v.order > hit->order) return;
        best = h->t;
        hit = &v;
        normal = to_gl(basis * to_bt(h->normal));
    }
    void candidate(const btCollisionObject* co) {
        if (co->getUserIndex() == kVolumeTag) {
            test(*static_cast<const VolRec*>(co->getUserPointer()));
        } else {
            for (const VolRec* v : static_cast<const BodyRec*>(co->getUserPointer())->solids)
                test(*v);
        }
    }
};

// Long rays: Bullet's own walk along the ray.
struct RayCallback : btBroadphaseRayCallback {
    RayQuery* query = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        query->candidate(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

inline void prefetch(const void* p, std::size_t size) {
    __builtin_prefetch(p);
    // A record may straddle two cache lines.
    __builtin_prefetch(static_cast<const char*>(p) + size - 1);
}

// The walk Bullet's box query makes over one tree, with the same overlap test, so exactly the
// same leaves come out; it only fetches memory ahead of use. A node's two children are tested
// together and the children of each overlapping one are fetched as it is pushed. Leaves wait in
// a batch so their proxies, objects and records are fetched a whole batch at a time rather
// than one miss after another.
class BoxWalk {
public:
    BoxWalk(const btDbvtVolume& box, RayQuery& q) : box_(box), q_(q) {}

    // Where an object keeps its user pointer and index (private to Bullet), found once by looking.
    static const std::size_t user_fields;

    void walk(const btDbvtNode* root) {
        if (!root || !Intersect(root->volume, box_)) return;
        if (root->isleaf()) {
            found(root);
            return;
        }
        descend(root);
    }
    void finish() { drain(); }

private:
    static constexpr int kStack = 64;
    static constexpr int kBatch = 16;

    // `n` is internal and overlaps.
    void descend(const btDbvtNode* n) {
        const btDbvtNode* stack[kStack];
        int top = 0;
        for (;;) {
            for (const btDbvtNode* c : n->childs) {
                if (!Intersect(c->volume, box_)) continue;
                if (c->isleaf()) {
                    found(c);
                } else if (top == kStack) {
                    descend(c);  // a lopsided tree's deep part goes on the call stack
                } else {
                    prefetch(c->childs[0], sizeof(btDbvtNode));
                    prefetch(c->childs[1], sizeof(btDbvtNode));
                    stack[top++] = c;
                }
            }
            if (top == 0) return;
            n = stack[--top];
        }
    }
    void found(const btDbvtNode* leaf) {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        __builtin_prefetch(&proxy->m_clientObject);
        batch_[count_++] = proxy;
        if (count_ == kBatch) drain();
    }
    void drain() {
        const btCollisionObject* objects[kBatch];
        for (int i = 0; i < count_; ++i) {
            objects[i] = static_cast<const btCollisionObject*>(batch_[i]->m_clientObject);
            prefetch(reinterpret_cast<const char*>(objects[i]) + user_fields, 16);
        }
        for (int i = 0; i < count_; ++i) __builtin_prefetch(objects[i]->getUserPointer());
        for (int i = 0; i < count_; ++i) q_.candidate(objects[i]);
        count_ = 0;
    }

    btDbvtVolume box_;
    RayQuery& q_;
    const btBroadphaseProxy* batch_[kBatch];
    int count_ = 0;
};

const std::size_t BoxWalk::user_fields = [] {
    btCollisionObject probe;
    const void* marker = &probe;
    probe.setUserPointer(const_cast<void*>(marker));
    const char* bytes = reinterpret_cast<const char*>(&probe);
    for (std::size_t i = 0; i + sizeof marker <= sizeof probe; i += alignof(void*)) {
        const void* v;
        std::memcpy(&v, bytes + i, sizeof v);
        if (v == marker) return i;
    }
    return std::size_t{0};
}();

}  // namespace

std::optional<RayHit> Server::raycast(vec3 origin, vec3 direction, float length,
                                      unsigned layer_mask) {
    const float len2 = glm::dot(direction, direction);
    if (!(len2 > 0) || !(length > 0)) return std::nullopt;
    State& s = *s_;
    s.flush();
    length = std::min(length, kMaxRay);
    RayQuery q;
    q.state = &s;
    q.from = origin;
    q.dir = direction / std::sqrt(len2);
    q.best = length;
    q.mask = layer_mask;
    q.triggers = s.rays_hit_triggers;
    // The tree's box test is strict at the far end; pad it so a surface at exactly the ray's
    // reach gets to the exact test, which keeps the true length.
    const float reach = length * 1.001f + 0.001f;
    const vec3 to = origin + q.dir * reach;
    // Either way every volume the ray can touch is tested exactly, so the hit is the same.
    if (reach <= kShortRay) {
        const btDbvtVolume box =
            btDbvtVolume::FromMM(to_bt(glm::min(origin, to)), to_bt(glm::max(origin, to)));
        BoxWalk walk(box, q);
        walk.walk(s.broadphase.m_sets[0].m_root);
        walk.walk(s.broadphase.m_sets[1].m_root);
        walk.finish();
    } else {
        RayCallback cb;
        cb.query = &q;
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = q.dir[i] == 0 ? BT_LARGE_FLOAT : 1 / q.dir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
        }
        cb.m_lambda_max = reach;
        s.broadphase.rayTest(to_bt(origin), to_bt(to), cb);
    }
    if (!q.hit) return std::nullopt;
    RayHit hit;
    hit.volume = q.hit->id;
    hit.distance = q.best;
    hit.point = origin + q.dir * q.best;
    hit.normal = q.normal;
    return hit;
}

}  // namespace engine::physics
