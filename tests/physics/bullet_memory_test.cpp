// Bullet's allocations from the pool: aligned blocks that never overlap while held, freed blocks
// handed out again in a fixed order, blocks freed on other threads, large or over-aligned blocks
// and blocks from before the install passing through to the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/physics/bullet_memory.h"
#include "engine/physics/server.h"

// Bullet's own entry points (its headers are the engine's).
void* btAlignedAllocInternal(std::size_t size, int alignment);
void btAlignedFreeInternal(void* ptr);

namespace {

namespace bm = engine::physics::bullet_memory;

struct Held {
    unsigned char* p;
    std::size_t n;
};

TEST(BulletMemory, BlocksOfEverySizeAreAlignedApartAndFromTheRightPlace) {
    struct Case {
        std::size_t size;
        int alignment;
        bool pooled;
    };
    const Case cases[] = {{0, 16, true},     {1, 16, true},      {16, 16, true},  {17, 16, true},
                          {56, 16, true},    {88, 16, true},     {880, 16, true}, {1024, 16, true},
                          {1025, 16, false}, {70000, 16, false}, {64, 64, false}, {24, 8, true},
                          {100, 128, false}};
    std::vector<Held> held;
    for (const Case& c : cases)
        for (int i = 0; i < 200; ++i) {
            auto* p = static_cast<unsigned char*>(bm::allocate(c.size, c.alignment));
            ASSERT_NE(p, nullptr);
            const auto align = static_cast<std::uintptr_t>(std::max(c.alignment, 16));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << c.size;
            EXPECT_EQ(bm::owns(p), bm::kPooled && c.pooled) << c.size << " " << c.alignment;
            std::memset(p, static_cast<int>(held.size() & 0xff), c.size);
            held.push_back({p, c.size});
        }
    for (std::size_t i = 0; i < held.size(); ++i)
        for (std::size_t k = 0; k < held[i].n; ++k)
            ASSERT_EQ(held[i].p[k], static_cast<unsigned char>(i & 0xff))
                << "block handed out twice";
    std::vector<Held> by_address = held;
    std::sort(by_address.begin(), by_address.end(),
              [](const Held& a, const Held& b) { return a.p < b.p; });
    for (std::size_t i = 1; i < by_address.size(); ++i)
        ASSERT_LE(by_address[i - 1].p + by_address[i - 1].n, by_address[i].p);
    for (const Held& h : held) bm::release(h.p);
}

TEST(BulletMemory, FreedBlocksComeBackLastFreedFirstAndAreCounted) {
    if (!bm::kPooled) GTEST_SKIP() << "the heap's own allocator under the address sanitizer";
    void* a = bm::allocate(56, 16);
    void* b = bm::allocate(50, 16);  // the same 64-byte size
    void* other = bm::allocate(200, 16);
    const bm::Usage before = bm::usage();
    bm::release(a);
    bm::release(b);
    const bm::Usage after = bm::usage();
    EXPECT_EQ(before.in_use - after.in_use, 128u);
    EXPECT_EQ(after.held_free - before.held_free, 128u);
    EXPECT_NE(bm::allocate(200, 16), b) << "another size's list";
    EXPECT_EQ(bm::allocate(64, 16), b);
    EXPECT_EQ(bm::allocate(49, 16), a);
    for (void* p : {a, b, other}) bm::release(p);

    // Enough for the list of freed blocks to span pages, and back again.
    std::vector<void*> many(1500);
    for (void*& p : many) p = bm::allocate(96, 16);
    for (void* p : many) bm::release(p);
    for (std::size_t i = many.size(); i-- > 0;) ASSERT_EQ(bm::allocate(96, 16), many[i]) << i;
    for (void* p : many) bm::release(p);
}

TEST(BulletMemory, BlocksFreedOnOtherThreadsAreHandedOutAgain) {
    // One thread's blocks freed by another, back on the first thread's next call.
    void* p = bm::allocate(144, 16);
    std::thread([p] { bm::release(p); }).join();
    void* q = bm::allocate(144, 16);
    if (bm::kPooled) {
        EXPECT_EQ(q, p);
    }
    bm::release(q);

    // Threads making and freeing blocks of the same sizes at once, each filling its own and
    // checking them before freeing: a block handed to two threads shows as a changed byte.
    constexpr int kThreads = 6;
    std::vector<std::thread> threads;
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &faults] {
            std::vector<Held> mine;
            for (int round = 0; round < 2000; ++round) {
                const std::size_t n = 16 + static_cast<std::size_t>((round * 7 + t) % 40) * 8;
                auto* b = static_cast<unsigned char*>(bm::allocate(n, 16));
                std::memset(b, t + 1, n);
                mine.push_back({b, n});
                if (round % 3 == 2) {
                    // Free from the middle, so blocks cross between threads' hands.
                    const Held h = mine[mine.size() / 2];
                    mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(mine.size() / 2));
                    for (std::size_t k = 0; k < h.n; ++k)
                        if (h.p[k] != t + 1) ++faults[static_cast<std::size_t>(t)];
                    bm::release(h.p);
                }
            }
            for (const Held& h : mine) {
                for (std::size_t k = 0; k < h.n; ++k)
                    if (h.p[k] != t + 1) ++faults[static_cast<std::size_t>(t)];
                bm::release(h.p);
            }
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[static_cast<std::size_t>(t)], 0) << t;
}

// Blocks Bullet made with its default allocator before the install are freed after it. Alone in
// its process (as ctest runs it) the install happens here; after another test it has happened.
TEST(BulletMemory, ServersInstallThePoolAndEarlierBlocksStillFree) {
    const bool fresh = !bm::installed();
    void* early = btAlignedAllocInternal(56, 16);
    std::memset(early, 1, 56);
    {
        engine::physics::Server server;
        EXPECT_EQ(bm::installed(), bm::kPooled);
    }
    if (fresh) {
        EXPECT_FALSE(bm::owns(early));
    }
    btAlignedFreeInternal(early);  // a wrong free aborts in the heap's checks

    void* later = btAlignedAllocInternal(56, 16);
    EXPECT_EQ(bm::owns(later), bm::kPooled);
    btAlignedFreeInternal(later);
}

}  // namespace
