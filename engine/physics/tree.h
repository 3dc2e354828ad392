#pragma once
// A broadphase tree rebuilt in one go. Bullet inserts a leaf at a time, each under the child whose
// box is nearer, and a crowd joining at once (a spawn grid) leaves a tree a hundred levels deep
// that the broadphase's one repair pass a step never mends; every box update, pair query and ray
// walks that depth.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace engine::physics {

// Top down over the same leaves and inner nodes, each range split at the median of the leaves'
// centres along its widest axis: depth about log2 of the leaves, nothing allocated but the scratch
// lists, and leaves stay where their proxies point. The same tree always gives the same result.
void rebuild_tree(btDbvt& tree);

}  // namespace engine::physics
