#pragma once
// Blocks for the many small things a crowd is made of (objects, their parts, components). A freed
// block goes on its size's list for the next one, with no search or merging, so tearing down ten
// thousand zombies costs a push per piece. Memory stays with the pool once taken.
#include <cstddef>
#include <new>

#include "engine/base/sanitizer.h"

#ifdef ZF_ADDRESS_SANITIZER
#define ZF_POOL_OFF 1
#endif

namespace engine::pool {

#ifdef ZF_POOL_OFF
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Sizes above this go to the ordinary heap.
constexpr std::size_t kLargest = 1024;

void* allocate(std::size_t bytes);
void deallocate(void* p, std::size_t bytes) noexcept;
// Bytes the pool has taken from the heap and holds for later blocks (freed, or never handed
// out): heap counters include them, so a measure of what is in use subtracts them.
std::size_t bytes_held_free();

// For std::allocate_shared: the object and its control block in one pooled block.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::pool

// Class-wide operator new/delete through the pool; derived classes inherit them, and the sized
// delete of a virtual destructor hands back the right size.
#define ZF_POOLED                                                                    \
    static void* operator new(std::size_t n) {                                       \
        return ::engine::pool::allocate(n);                                          \
    }                                                                                \
    static void operator delete(void* p, std::size_t n) noexcept {                   \
        ::engine::pool::deallocate(p, n);                                            \
    }                                                                                \
    static void* operator new(std::size_t n, std::align_val_t a) {                   \
        return ::operator new(n, a);                                                 \
    }                                                                                \
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { \
        ::operator delete(p, a);                                                     \
    }
