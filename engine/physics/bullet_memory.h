#pragma once
// Bullet's own allocations (tree nodes, proxies, algorithms, manifolds past the dispatcher's
// pools, pair and solver arrays) from size-classed slabs: no header per block, a free is a push on
// its size's list, and a world's teardown frees its hundred thousand tree nodes without the heap's
// merging. Installed once per process, before the first server makes anything; from then on every
// Bullet allocation in the process comes here.
//
// Addresses depend only on the order of calls: each size has its own stretch of one reserved
// range, handed out front to back, a freed block coming back first. Bullet's tree orders nodes by
// address, so a run that allocates the same way builds the same tree.
#include <cstddef>

#include "engine/base/sanitizer.h"

// Under the address sanitizer Bullet keeps its own allocator, so misuse is still caught; the
// browser build has no address space to reserve.
#if defined(ZF_ADDRESS_SANITIZER) || defined(__EMSCRIPTEN__)
#define ZF_BULLET_POOL_OFF 1
#endif

namespace engine::physics::bullet_memory {

#ifdef ZF_BULLET_POOL_OFF
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Sizes up to this come from the slabs (a manifold is 880 bytes); larger ones, and alignments
// above 16, go to the ordinary heap laid out as Bullet's default allocator lays them out.
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kAlign = 16;

// Makes the pool Bullet's allocator, once; later calls do nothing. Blocks Bullet made before
// still free the way they were made.
void install();
bool installed();

// What Bullet calls. Usable without install (the tests do).
void* allocate(std::size_t size, int alignment);
void release(void* p);
// Whether a block is one of the slabs'.
bool owns(const void* p);

// The slabs' bytes: handed out, and held for later blocks (freed, or taken from the system and
// not yet handed out). Larger blocks are ordinary heap and counted there.
struct Usage {
    std::size_t in_use = 0;
    std::size_t held_free = 0;
};
Usage usage();

// A member placed before anything that makes Bullet objects.
struct Installer {
    Installer() { install(); }
};

}  // namespace engine::physics::bullet_memory
