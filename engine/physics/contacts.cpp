// Contacts: which pairs touch after a step, and the step's events from the difference with the
// pairs that touched before.
#include <algorithm>

#include "engine/physics/state.h"

namespace engine::physics {
namespace {

bool pair_less(const Pair& x, const Pair& y) {
    if (x.order_a != y.order_a) return x.order_a < y.order_a;
    return x.order_b < y.order_b;
}
bool same_pair(const Pair& x, const Pair& y) {
    return x.a == y.a && x.b == y.b;
}

ContactEvent event(ContactPhase phase, const Pair& p) {
    return ContactEvent{phase,   p.trigger, p.a->id,    p.b->id,
                        p.point, p.normal,  p.a->epoch, p.b->epoch};
}

}  // namespace

VolRec* Server::State::vol_of(const btCollisionObject* co, int index) const {
    if (co->getUserIndex() == kVolumeTag) return static_cast<VolRec*>(co->getUserPointer());
    auto* r = static_cast<BodyRec*>(co->getUserPointer());
    if (index >= 0 && index < static_cast<int>(r->solids.size())) return r->solids[index];
    return r->solids.size() == 1 ? r->solids[0] : nullptr;
}

// Pairs touching now: a manifold keeps points up to its breaking distance, so only a point at
// distance <= 0 counts.
void Server::State::touching() {
    cur.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int best = -1;
        float depth = 0;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const float d = m->getContactPoint(k).getDistance();
            if (d <= depth) {
                depth = d;
                best = k;
            }
        }
        if (best < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        VolRec* a = vol_of(m->getBody0(), pt.m_index0);
        VolRec* b = vol_of(m->getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        vec3 normal = to_gl(pt.m_normalWorldOnB);
        const vec3 point = to_gl((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        if (a->order > b->order) {
            std::swap(a, b);
            normal = -normal;
        }
        cur.push_back(Pair{a->order, b->order, a, b, a->trigger || b->trigger, point, normal,
                           a->epoch, b->epoch});
    }
    std::sort(cur.begin(), cur.end(), pair_less);
    cur.erase(std::unique(cur.begin(), cur.end(), same_pair), cur.end());
}

void Server::State::drop_stale_pairs() {
    if (!stale_pairs) return;
    stale_pairs = false;
    std::erase_if(pairs,
                  [](const Pair& p) { return p.a->epoch != p.epoch_a || p.b->epoch != p.epoch_b; });
}

// Exits first, so a flag cleared on leaving one volume is set again by staying in another; then
// enters, then stays.
void Server::State::collect_events() {
    events.clear();
    enters.clear();
    stays.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < cur.size()) {
        if (j == cur.size() || (i < pairs.size() && pair_less(pairs[i], cur[j]))) {
            events.push_back(event(ContactPhase::Exit, pairs[i++]));
        } else if (i == pairs.size() || pair_less(cur[j], pairs[i])) {
            enters.push_back(event(ContactPhase::Enter, cur[j]));
            stays.push_back(event(ContactPhase::Stay, cur[j++]));
        } else {
            stays.push_back(event(ContactPhase::Stay, cur[j++]));
            ++i;
        }
    }
    events.insert(events.end(), enters.begin(), enters.end());
    events.insert(events.end(), stays.begin(), stays.end());
}

}  // namespace engine::physics
