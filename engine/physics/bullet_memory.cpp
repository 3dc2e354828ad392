#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#ifndef ZF_BULLET_POOL_OFF
#include <sys/mman.h>
#endif

namespace engine::physics::bullet_memory {
namespace {

// Bullet's default layout: the block aligned inside a larger heap block whose address sits just
// before it. Blocks Bullet made before the install look like this, so they free the same way.
void* system_allocate(std::size_t size, int alignment) {
    const std::size_t align = std::bit_ceil(
        alignment > static_cast<int>(kAlign) ? static_cast<std::size_t>(alignment) : kAlign);
    const std::size_t extra = sizeof(void*) + align - 1;
    if (size > SIZE_MAX - extra) return nullptr;
    auto* real = static_cast<char*>(std::malloc(size + extra));
    if (!real) return nullptr;
    const std::uintptr_t at =
        (reinterpret_cast<std::uintptr_t>(real) + sizeof(void*) + align - 1) & ~(align - 1);
    void* p = reinterpret_cast<void*>(at);
    static_cast<void**>(p)[-1] = real;
    return p;
}

void system_release(void* p) {
    std::free(static_cast<void**>(p)[-1]);
}

}  // namespace

#ifdef ZF_BULLET_POOL_OFF

void install() {}
bool installed() {
    return false;
}
void* allocate(std::size_t size, int alignment) {
    return system_allocate(size, alignment);
}
void release(void* p) {
    if (p) system_release(p);
}
bool owns(const void*) {
    return false;
}
Usage usage() {
    return {};
}

#else

namespace {

constexpr std::size_t kClasses = kLargest / kAlign;
// Each size's stretch of the range is made usable a piece at a time, the pieces doubling.
constexpr std::size_t kFirstCommit = 64 * 1024;
constexpr std::size_t kMaxCommit = 4 * 1024 * 1024;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// Worker threads grow the solver's arrays, so each size has a lock; they rarely meet. A holder
// the system has paused gets the core back rather than be spun against for its whole slice.
struct Lock {
    std::atomic_flag& f;
    explicit Lock(std::atomic_flag& flag) : f(flag) {
        while (f.test_and_set(std::memory_order_acquire))
            for (int spins = 0; f.test(std::memory_order_relaxed); ++spins)
                if (spins < 64)
                    relax();
                else
                    std::this_thread::yield();
    }
    ~Lock() { f.clear(std::memory_order_release); }
};

// Freed blocks' addresses, in a stack of their own rather than linked through the blocks: handing
// one out then reads no cold memory, and the next is fetched ahead. The stack grows a page at a
// time and never moves, so a teardown pushing a hundred thousand tree nodes copies nothing; pages
// emptied are kept for the next push.
class FreeStack {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    void* pop() {
        Page* t = top_;
        void* p = t->slots[--t->n];
        --count_;
        if (t->n == 0) {
            top_ = t->below;
            t->below = spare_;
            spare_ = t;
        }
        if (top_) __builtin_prefetch(top_->slots[top_->n - 1], 1);  // the next one asked for
        return p;
    }
    // False when no page could be had for it.
    bool push(void* p) {
        if (!top_ || top_->n == kSlots) {
            Page* t = spare_;
            if (t) {
                spare_ = t->below;
            } else {
                t = new (std::nothrow) Page;
                if (!t) return false;
            }
            t->below = top_;
            t->n = 0;
            top_ = t;
        }
        top_->slots[top_->n++] = p;
        ++count_;
        return true;
    }

private:
    static constexpr std::size_t kSlots = 510;  // a page with its two words
    struct Page {
        Page* below;
        std::size_t n;
        void* slots[kSlots];
    };
    Page* top_ = nullptr;
    Page* spare_ = nullptr;
    std::size_t count_ = 0;
};

struct alignas(64) SizeClass {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    std::size_t size = 0;
    char* start = nullptr;      // its stretch of the range
    char* bump = nullptr;       // the first byte never handed out
    char* committed = nullptr;  // the end of what is usable
    char* limit = nullptr;      // the end of its stretch
    std::size_t step = kFirstCommit;
    FreeStack free;
};

struct Range {
    std::uintptr_t base = 0, end = 0;  // nothing while no range could be reserved
    unsigned shift = 0;                // each size's stretch is 1 << shift bytes
    SizeClass classes[kClasses];
};

// Address space only: pages become memory as blocks are first handed out. A phone's address space
// can be small, so ask for less until the system agrees.
Range* reserve() {
    auto* r = new Range;
    for (unsigned shift = 28; shift >= 20; --shift) {
        if (kClasses > (SIZE_MAX >> shift)) continue;  // more than a 32-bit system can hold
        const std::size_t bytes = kClasses << shift;
        void* at =
            mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED) continue;
        r->base = reinterpret_cast<std::uintptr_t>(at);
        r->end = r->base + bytes;
        r->shift = shift;
        for (std::size_t k = 0; k < kClasses; ++k) {
            SizeClass& c = r->classes[k];
            c.size = (k + 1) * kAlign;
            c.start = c.bump = c.committed = static_cast<char*>(at) + (k << shift);
            c.limit = c.start + (std::size_t{1} << shift);
        }
        break;
    }
    return r;
}

// Never destroyed, nor its range unmapped: Bullet objects may be freed during static destruction.
Range& range() {
    static Range* r = reserve();
    return *r;
}

// Makes room for at least one more block; false once the stretch is full or the system refuses,
// and that size goes to the heap from then on.
bool grow(SizeClass& c) {
    while (static_cast<std::size_t>(c.committed - c.bump) < c.size) {
        const std::size_t n = std::min(c.step, static_cast<std::size_t>(c.limit - c.committed));
        if (n == 0 || mprotect(c.committed, n, PROT_READ | PROT_WRITE) != 0) {
            c.limit = c.committed;
            return false;
        }
        c.committed += n;
        if (c.step < kMaxCommit) c.step *= 2;
    }
    return true;
}

std::atomic<bool> g_installed{false};

// Blocks from before the install are freed as Bullet's default allocator would free them: make
// sure this Bullet lays them out that way (one built with its own aligned allocator, or with
// memory debugging, would not), else leave its allocator alone.
bool bullet_lays_out_as_expected() {
    void* p = btAlignedAlloc(1, 16);
    if (!p) return false;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto real = reinterpret_cast<std::uintptr_t>(static_cast<void**>(p)[-1]);
    const bool ok = real + sizeof(void*) <= at && at < real + sizeof(void*) + kAlign;
    btAlignedFree(p);
    return ok;
}

}  // namespace

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!range().base || !bullet_lays_out_as_expected()) return;
        btAlignedAllocSetCustomAligned(&allocate, &release);
        g_installed.store(true, std::memory_order_release);
    });
}

bool installed() {
    return g_installed.load(std::memory_order_acquire);
}

void* allocate(std::size_t size, int alignment) {
    Range& r = range();
    if (size <= kLargest && alignment <= static_cast<int>(kAlign) && r.base) {
        SizeClass& c = r.classes[size == 0 ? 0 : (size - 1) / kAlign];
        Lock lock(c.busy);
        if (!c.free.empty()) return c.free.pop();
        if (grow(c)) {
            void* p = c.bump;
            c.bump += c.size;
            return p;
        }
    }
    return system_allocate(size, alignment);
}

void release(void* p) {
    if (!p) return;
    if (owns(p)) {
        Range& r = range();
        SizeClass& c = r.classes[(reinterpret_cast<std::uintptr_t>(p) - r.base) >> r.shift];
        Lock lock(c.busy);
        // Out of memory for the list, the block stays out of use rather than fail a free.
        (void)c.free.push(p);
        return;
    }
    system_release(p);
}

bool owns(const void* p) {
    const Range& r = range();
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return at >= r.base && at < r.end;
}

Usage usage() {
    Usage u;
    for (SizeClass& c : range().classes) {
        Lock lock(c.busy);
        const std::size_t freed = c.free.size() * c.size;
        u.in_use += static_cast<std::size_t>(c.bump - c.start) - freed;
        u.held_free += freed + static_cast<std::size_t>(c.committed - c.bump);
    }
    return u;
}

#endif

}  // namespace engine::physics::bullet_memory
