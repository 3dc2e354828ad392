// Objects leaving Bullet's world. Bullet walks every pair twice for each object it removes; here
// a batch of objects costs one walk in all, and leaves the pair array, its hash and the
// dispatcher's manifolds exactly as removing them one by one in the same order would.
//
// Bullet, for one object: frees the algorithms of its pairs in array order (which releases their
// manifolds), then walks the array upward removing its pairs, each removal moving the last pair
// into the freed slot, which is tested again. So it always removes the object's pair with the
// smallest current index; the same calls in the same order give the same arrays.
#include <algorithm>
#include <cassert>
#include <climits>

#include "engine/physics/state.h"

namespace engine::physics {
namespace {

int leaving_slot(const btBroadphaseProxy* p) {
    return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex3();
}

}  // namespace

// Bullet keeps its moving bodies in an array it searches from the front to remove one; the server
// keeps each body's place in it instead, as Bullet's adds and swap-removes move them.
void Server::State::join_moving(btRigidBody& rb, int size_before) {
    BodyRec& r = *static_cast<BodyRec*>(rb.getUserPointer());
    r.moving_index = dyn.moving().size() > size_before ? size_before : -1;
}

void Server::State::leave_moving(btRigidBody& rb) {
    BodyRec& r = *static_cast<BodyRec*>(rb.getUserPointer());
    const int k = r.moving_index;
    if (k < 0) return;
    btAlignedObjectArray<btRigidBody*>& moving = dyn.moving();
    assert(moving[k] == &rb && "moving body out of place");
    const int tail = moving.size() - 1;
    moving.swap(k, tail);
    moving.pop_back();
    if (k < tail) static_cast<BodyRec*>(moving[k]->getUserPointer())->moving_index = k;
    r.moving_index = -1;
}

void Server::State::remove_later(btCollisionObject& co) {
    if (one_by_one) {
        settle();
        if (auto* rb = btRigidBody::upcast(&co)) {
            // Bullet's own search and swap; the body that took its place learns where it is.
            BodyRec& r = *static_cast<BodyRec*>(rb->getUserPointer());
            const int k = r.moving_index;
            dyn.removeRigidBody(rb);
            r.moving_index = -1;
            if (k >= 0 && k < dyn.moving().size())
                static_cast<BodyRec*>(dyn.moving()[k]->getUserPointer())->moving_index = k;
        } else {
            dyn.removeCollisionObject(&co);
        }
        return;
    }
    assert(co.getUserIndex3() < 0 && "leaving twice");
    co.setUserIndex3(static_cast<int>(leaving.size()));
    leaving.push_back(&co);
}

void Server::State::remove(btCollisionObject& co) {
    remove_later(co);
    settle();
}

// Out of the world once it has no pairs: what Bullet's removal does then, without its two walks
// over the pairs (which find none, and each take one of Bullet's profile samples).
void Server::State::leave(btCollisionObject& co) {
    assert(co.getUserIndex2() == 0 && "pair count out of step");
    if (auto* proxy = static_cast<btDbvtProxy*>(co.getBroadphaseHandle())) {
        const bool fixed = proxy->stage == btDbvtBroadphase::STAGECOUNT;
        broadphase.m_sets[fixed ? 1 : 0].remove(proxy->leaf);
        btDbvtProxy*& list = broadphase.m_stageRoots[proxy->stage];
        if (proxy->links[0])
            proxy->links[0]->links[1] = proxy->links[1];
        else
            list = proxy->links[1];
        if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
        btAlignedFree(proxy);
        broadphase.m_needcleanup = true;
        co.setBroadphaseHandle(nullptr);
    }
    // The world's list: swap with the last, as Bullet does.
    btCollisionObjectArray& objects = dyn.getCollisionObjectArray();
    const int i = co.getWorldArrayIndex();
    assert(i >= 0 && i < objects.size() && objects[i] == &co && "not in the world's list");
    objects.swap(i, objects.size() - 1);
    objects.pop_back();
    if (i < objects.size()) objects[i]->setWorldArrayIndex(i);
    co.setWorldArrayIndex(-1);
}

void Server::State::settle() {
    if (leaving.empty()) return;
    const int n = static_cast<int>(leaving.size());
    btOverlappingPairCache* cache = dyn.getPairCache();
    btBroadphasePairArray& all = cache->getOverlappingPairArray();

    // One walk: every pair of a leaving object, grouped by object in leaving order. Each object
    // knows how many pairs it has, so every group's place is known before the walk.
    leaving_start.resize(n + 1);
    leaving_start[0] = 0;
    for (int i = 0; i < n; ++i)
        leaving_start[i + 1] = leaving_start[i] + leaving[i]->getUserIndex2();
    const bool any_pairs = leaving_start[n] > 0;
    if (any_pairs) {
        leaving_sorted.resize(leaving_start[n]);
        leaving_at.assign(leaving_start.begin(), leaving_start.end() - 1);
        for (int k = 0; k < all.size(); ++k) {
            const btBroadphasePair& p = all[k];
            const int o0 = leaving_slot(p.m_pProxy0);
            const int o1 = leaving_slot(p.m_pProxy1);
            if (o0 >= 0) leaving_sorted[leaving_at[o0]++] = {o0, o1, p.m_pProxy0, p.m_pProxy1, 0};
            if (o1 >= 0) leaving_sorted[leaving_at[o1]++] = {o1, o0, p.m_pProxy0, p.m_pProxy1, 0};
        }
        for (int i = 0; i < n; ++i)
            assert(leaving_at[i] == leaving_start[i + 1] && "pair count out of step");
    }

    for (int i = 0; i < n; ++i) {
        btCollisionObject& co = *leaving[i];
        if (any_pairs && co.getUserIndex2() > 0) {
            LeavingPair* first = leaving_sorted.data() + leaving_start[i];
            LeavingPair* last = leaving_sorted.data() + leaving_start[i + 1];
            int kept = 0;
            for (LeavingPair* e = first; e != last; ++e) {
                // A pair with an object that left before went with it.
                if (e->other >= 0 && e->other < i) {
                    e->index = INT_MAX;
                    continue;
                }
                const btBroadphasePair* p = cache->findPair(e->p0, e->p1);
                assert(p && "a leaving object's pair went missing");
                e->index = static_cast<int>(p - &all[0]);
                ++kept;
            }
            std::sort(first, last,
                      [](const LeavingPair& a, const LeavingPair& b) { return a.index < b.index; });
            for (int k = 0; k < kept; ++k)
                cache->cleanOverlappingPair(all[first[k].index], &dispatcher);
            int lo = 0, hi = kept;
            while (lo < hi) {
                const int at = first[lo].index;
                const int tail = all.size() - 1;
                cache->removeOverlappingPair(first[lo].p0, first[lo].p1, &dispatcher);
                // The last pair moved into the hole; if it is one of ours it is the next to go.
                if (hi - 1 > lo && first[hi - 1].index == tail) {
                    first[lo] = first[hi - 1];
                    first[lo].index = at;
                    --hi;
                } else {
                    ++lo;
                }
            }
        }
        if (btRigidBody* rb = btRigidBody::upcast(&co)) leave_moving(*rb);
        leave(co);
        co.setUserIndex3(-1);
    }
    leaving.clear();
}

namespace {
// The pair cache's hash is Bullet's protected inside; a member pointer taken through a subclass
// reads it without copying the cache.
struct HashPeek : btHashedOverlappingPairCache {
    static constexpr auto table = &HashPeek::m_hashTable;
    static constexpr auto chain = &HashPeek::m_next;
};

int id_of(const btCollisionObject* co) {
    return co && co->getBroadphaseHandle() ? co->getBroadphaseHandle()->m_uniqueId : -1;
}

// A tree's shape: leaves by proxy id, -1 for each inner node, depth first.
void shape_of(const btDbvtNode* n, std::vector<int>& out) {
    if (!n) return;
    if (n->isleaf()) {
        out.push_back(static_cast<const btDbvtProxy*>(n->data)->m_uniqueId);
        return;
    }
    out.push_back(-1);
    shape_of(n->childs[0], out);
    shape_of(n->childs[1], out);
}
}  // namespace

Server::Internals Server::internals() {
    State& s = *s_;
    s.settle();
    Internals in;
    auto* cache = static_cast<btHashedOverlappingPairCache*>(s.dyn.getPairCache());
    const btBroadphasePairArray& all = cache->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i)
        in.pairs.push_back({all[i].m_pProxy0->m_uniqueId, all[i].m_pProxy1->m_uniqueId});
    const btAlignedObjectArray<int>& table = cache->*HashPeek::table;
    const btAlignedObjectArray<int>& chain = cache->*HashPeek::chain;
    for (int i = 0; i < table.size(); ++i) in.hash.push_back(table[i]);
    for (int i = 0; i < chain.size(); ++i) in.next.push_back(chain[i]);
    for (int i = 0; i < s.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
        in.manifolds.push_back({id_of(m->getBody0()), id_of(m->getBody1()), m->getNumContacts()});
    }
    const btCollisionObjectArray& objects = s.dyn.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) in.objects.push_back(id_of(objects[i]));
    btAlignedObjectArray<btRigidBody*>& moving = s.dyn.moving();
    for (int i = 0; i < moving.size(); ++i) in.moving.push_back(id_of(moving[i]));
    for (const btDbvt& tree : s.broadphase.m_sets) {
        shape_of(tree.m_root, in.trees);
        in.trees.push_back(-2);
    }
    for (const btDbvtProxy* list : s.broadphase.m_stageRoots) {
        for (const btDbvtProxy* p = list; p; p = p->links[1]) in.stages.push_back(p->m_uniqueId);
        in.stages.push_back(-1);
    }
    return in;
}

void Server::set_bullet_removal(bool on) {
    s_->settle();
    s_->one_by_one = on;
}

}  // namespace engine::physics
