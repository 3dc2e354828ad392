/*
 * Rebalances a btDbvt in place, reusing its own nodes. rebuild_tree walks the old tree and gathers
 * the leaves with their box centres, and the inner nodes apart from them; Builder then relinks
 * both lists recursively, taking inner nodes through one shared cursor. Child and parent links and
 * the inner volumes are rewritten, while leaf volumes are only read.
 */
#include "engine/physics/tree.h"

#include <algorithm>
#include <vector>

namespace engine::physics {
namespace {

struct Leaf {
    btDbvtNode* node;
    btScalar centre[3];
};

struct Builder {
    std::vector<Leaf> leaves;
    std::vector<btDbvtNode*> inner;
    std::size_t next = 0;

    // The range must not be empty. A range of n leaves uses n - 1 inner nodes, exactly what a
    // binary tree over n leaves holds, so next never runs past inner.
    btDbvtNode* build(int begin, int end, btDbvtNode* parent) {
        if (end - begin == 1) {
            btDbvtNode* leaf = leaves[static_cast<std::size_t>(begin)].node;
            leaf->parent = parent;
            return leaf;
        }
        btScalar lo[3], hi[3];
        for (int a = 0; a < 3; ++a)
            lo[a] = hi[a] = leaves[static_cast<std::size_t>(begin)].centre[a];
        for (int i = begin + 1; i < end; ++i)
            for (int a = 0; a < 3; ++a) {
                const btScalar c = leaves[static_cast<std::size_t>(i)].centre[a];
                lo[a] = std::min(lo[a], c);
                hi[a] = std::max(hi[a], c);
            }
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
        // Splitting by count keeps both halves non-empty even when all centres coincide: 5 leaves
        // give mid 2, so 2 and 3.
        const int mid = begin + (end - begin) / 2;
        std::nth_element(
            leaves.begin() + begin, leaves.begin() + mid, leaves.begin() + end,
            [axis](const Leaf& x, const Leaf& y) { return x.centre[axis] < y.centre[axis]; });
        btDbvtNode* node = inner[next++];
        node->parent = parent;
        node->childs[0] = build(begin, mid, node);
        node->childs[1] = build(mid, end, node);
        // Merged last, because it reads the finished volumes of both children.
        Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
        return node;
    }
};

}  // namespace

void rebuild_tree(btDbvt& tree) {
    // An empty tree or a lone leaf has no inner node to relink.
    if (!tree.m_root || tree.m_root->isleaf()) return;
    Builder b;
    b.leaves.reserve(static_cast<std::size_t>(tree.m_leaves));
    b.inner.reserve(static_cast<std::size_t>(tree.m_leaves));
    std::vector<btDbvtNode*> stack{tree.m_root};
    while (!stack.empty()) {
        btDbvtNode* n = stack.back();
        stack.pop_back();
        if (n->isleaf()) {
            const btVector3 c = n->volume.Center();
            b.leaves.push_back({n, {c.x(), c.y(), c.z()}});
        } else {
            b.inner.push_back(n);
            stack.push_back(n->childs[1]);
            stack.push_back(n->childs[0]);
        }
    }
    // Handed out in address order as the walk goes depth first: a node and the nodes walked
    // after it lie close in memory, as Bullet's inserts of a spawn leave them.
    std::sort(b.inner.begin(), b.inner.end());
    tree.m_root = b.build(0, static_cast<int>(b.leaves.size()), nullptr);
}

}  // namespace engine::physics
