#pragma once
// Blocks of one size carved from large chunks, for the server's records and the Bullet objects it
// creates: no allocator header per object, freed blocks are reused, and whatever is left goes with
// the pool in one go instead of object by object.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZF_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZF_POOL_ASAN 1
#endif
#endif
#ifdef ZF_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine::physics {

class BlockPool {
public:
    // Chunks are aligned to their size, so any block finds its pool from its own address. They
    // come in slabs that double up to kSlabChunks, so a small world takes little and a crowd's
    // pools are a few large allocations with one chunk of alignment slack each.
    static constexpr std::size_t kChunk = 64 * 1024;
    static constexpr std::size_t kSlabChunks = 16;
    static constexpr std::size_t kAlign = 16;  // Bullet's objects want 16

    explicit BlockPool(std::size_t size) : size_((size + kAlign - 1) / kAlign * kAlign) {}
    ~BlockPool() {
        for (const Slab& s : slabs_) {
#ifdef ZF_POOL_ASAN
            ASAN_UNPOISON_MEMORY_REGION(s.at, s.chunks * kChunk);
#endif
            std::free(s.at);
        }
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* get() {
        void* p;
        if (!free_.empty()) {
            p = free_.back();
            free_.pop_back();
        } else {
            if (static_cast<std::size_t>(end_ - next_) < size_) grow();
            p = next_;
            next_ += size_;
        }
#ifdef ZF_POOL_ASAN
        ASAN_UNPOISON_MEMORY_REGION(p, size_);
#endif
        return p;
    }
    // A freed block is not written to, and under the address sanitizer it is poisoned until
    // reused, so a stale pointer into it is still caught.
    void put(void* p) {
        free_.push_back(p);
#ifdef ZF_POOL_ASAN
        ASAN_POISON_MEMORY_REGION(p, size_);
#endif
    }
    std::size_t block_size() const {
        return size_;
    }
    static BlockPool& of(const void* p) {
        const auto chunk = reinterpret_cast<std::uintptr_t>(p) & ~(kChunk - 1);
        return **reinterpret_cast<BlockPool* const*>(chunk);
    }

private:
    // The next chunk of the current slab, or a new slab.
    void grow() {
        if (spare_ == 0) {
            const std::size_t n =
                slabs_.empty() ? 1 : std::min(2 * slabs_.back().chunks, kSlabChunks);
            void* at = std::aligned_alloc(kChunk, n * kChunk);
            if (!at) throw std::bad_alloc();
            slabs_.push_back({at, n});
            chunk_ = static_cast<char*>(at);
            spare_ = n;
        } else {
            chunk_ += kChunk;
        }
        --spare_;
        *reinterpret_cast<BlockPool**>(chunk_) = this;
        next_ = chunk_ + kAlign;
        end_ = chunk_ + kChunk;
    }

    struct Slab {
        void* at;
        std::size_t chunks;
    };
    std::size_t size_;
    std::vector<Slab> slabs_;
    char* chunk_ = nullptr;  // the chunk blocks come from
    std::size_t spare_ = 0;  // chunks of the last slab not yet used
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::vector<void*> free_;  // freed blocks, the last freed reused first
};

// Destroys a pooled object (through its virtual destructor if it has one) and gives its block back.
struct PoolDelete {
    template <class T>
    void operator()(T* p) const {
        void* block;
        if constexpr (std::is_polymorphic_v<T>)
            block = dynamic_cast<void*>(p);
        else
            block = p;
        p->~T();
        BlockPool::of(block).put(block);
    }
};

template <class T>
using Pooled = std::unique_ptr<T, PoolDelete>;

template <class T, class... Args>
Pooled<T> make_pooled(BlockPool& pool, Args&&... args) {
    static_assert(alignof(T) <= BlockPool::kAlign);
    assert(sizeof(T) <= pool.block_size() && "pool too small for the type");
    void* p = pool.get();
    try {
        return Pooled<T>(::new (p) T(std::forward<Args>(args)...));
    } catch (...) {
        pool.put(p);
        throw;
    }
}

// A list whose first N elements live inline: most bodies carry one volume, so their lists never
// reach the heap. For plain values; it stays where it was built.
template <class T, std::uint32_t N>
class SmallList {
    static_assert(std::is_trivially_copyable_v<T> && N > 0);

public:
    SmallList() = default;
    SmallList(const SmallList&) = delete;
    SmallList& operator=(const SmallList&) = delete;
    ~SmallList() {
        if (data_ != inline_) std::free(data_);
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    const T& front() const { return data_[0]; }

    void push_back(const T& v) {
        if (size_ == cap_) grow();
        data_[size_++] = v;
    }
    // Every element equal to v goes; the rest keep their order.
    void erase(const T& v) {
        std::uint32_t k = 0;
        for (std::uint32_t i = 0; i < size_; ++i)
            if (!(data_[i] == v)) data_[k++] = data_[i];
        size_ = k;
    }
    void clear() { size_ = 0; }

private:
    void grow() {
        const std::uint32_t cap = cap_ * 2;
        auto* d = static_cast<T*>(std::malloc(sizeof(T) * cap));
        if (!d) throw std::bad_alloc();
        std::memcpy(static_cast<void*>(d), data_, sizeof(T) * size_);
        if (data_ != inline_) std::free(data_);
        data_ = d;
        cap_ = cap;
    }

    T* data_ = inline_;
    std::uint32_t size_ = 0, cap_ = N;
    T inline_[N];
};

}  // namespace engine::physics
