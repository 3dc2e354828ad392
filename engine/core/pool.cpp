#include "engine/core/pool.h"

#include <atomic>
#include <vector>

namespace engine::pool {

#ifdef ZF_POOL_OFF
void* allocate(std::size_t bytes) {
    return ::operator new(bytes);
}
void deallocate(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
std::size_t bytes_held_free() {
    return 0;
}
#else
namespace {

constexpr std::size_t kGrain = 16;  // every block 16-aligned, as the heap gives
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kSlab = 64 * 1024;

struct SizeClass {
    // Freed blocks by address in a list of their own, not linked through the blocks: handing one
    // out then reads no cold memory, which a crowd's worth of spawning would wait on each time.
    std::vector<void*> free;
    char* bump = nullptr;  // the rest of the newest slab, not yet handed out
    char* end = nullptr;
};

struct Pools {
    SizeClass classes[kClasses];
    std::vector<void*> slabs;  // kept so the memory stays reachable
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
};

// Never destroyed: handles and shared blocks may be released after static destruction begins.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

struct Lock {
    std::atomic_flag& f;
    explicit Lock(std::atomic_flag& flag) : f(flag) {
        while (f.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Lock() { f.clear(std::memory_order_release); }
};

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes <= kLargest) {
        const std::size_t k = bytes == 0 ? 0 : (bytes - 1) / kGrain;
        const std::size_t size = (k + 1) * kGrain;
        Pools& ps = pools();
        Lock lock(ps.busy);
        SizeClass& c = ps.classes[k];
        if (!c.free.empty()) {
            void* b = c.free.back();
            c.free.pop_back();
            if (!c.free.empty()) __builtin_prefetch(c.free.back(), 1);  // the next one asked for
            return b;
        }
        if (c.bump == c.end) {
            const std::size_t blocks = kSlab / size;
            char* slab = static_cast<char*>(::operator new(blocks* size));
            ps.slabs.push_back(slab);
            c.bump = slab;
            c.end = slab + blocks * size;
        }
        void* p = c.bump;
        c.bump += size;
        return p;
    }
    return ::operator new(bytes);
}

void deallocate(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes <= kLargest) {
        const std::size_t k = bytes == 0 ? 0 : (bytes - 1) / kGrain;
        Pools& ps = pools();
        Lock lock(ps.busy);
        try {
            ps.classes[k].free.push_back(p);
        } catch (const std::bad_alloc&) {
            // Out of memory for the list: the block stays out of use rather than fail a free.
        }
        return;
    }
    ::operator delete(p);
}

std::size_t bytes_held_free() {
    Pools& ps = pools();
    Lock lock(ps.busy);
    std::size_t n = 0;
    for (std::size_t k = 0; k < kClasses; ++k) {
        const SizeClass& c = ps.classes[k];
        n += c.free.size() * (k + 1) * kGrain + static_cast<std::size_t>(c.end - c.bump);
    }
    return n;
}
#endif

}  // namespace engine::pool
