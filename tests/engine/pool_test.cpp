// Pooled blocks: every size gets aligned blocks that never overlap while held, freed blocks come
// back for the same size, and a component hands back the size of what it really is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/pool.h"
#include "engine/scene/component.h"

namespace {

struct Held {
    unsigned char* p;
    std::size_t n;
};

TEST(Pool, BlocksOfEverySizeAreAlignedApartAndReused) {
    std::vector<Held> held;
    for (std::size_t n : {1u, 15u, 16u, 17u, 100u, 304u, 1000u, 1024u, 1025u, 5000u})
        for (int i = 0; i < 300; ++i) {
            auto* p = static_cast<unsigned char*>(engine::pool::allocate(n));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
            std::memset(p, static_cast<int>(held.size() & 0xff), n);
            held.push_back({p, n});
        }
    // Filled blocks keep their bytes: no block was handed out twice.
    for (std::size_t i = 0; i < held.size(); ++i)
        for (std::size_t k = 0; k < held[i].n; ++k)
            ASSERT_EQ(held[i].p[k], static_cast<unsigned char>(i & 0xff)) << held[i].n;
    std::vector<Held> by_address = held;
    std::sort(by_address.begin(), by_address.end(),
              [](const Held& a, const Held& b) { return a.p < b.p; });
    for (std::size_t i = 1; i < by_address.size(); ++i)
        ASSERT_LE(by_address[i - 1].p + by_address[i - 1].n, by_address[i].p);

    const std::size_t held_free = engine::pool::bytes_held_free();
    engine::pool::deallocate(held[1300].p, 100);   // a 112-byte block
    engine::pool::deallocate(held[2900].p, 5000);  // from the heap, back to the heap
    if (engine::pool::kPooled) {
        EXPECT_EQ(engine::pool::bytes_held_free(), held_free + 112);
    }
    held[1300].p = static_cast<unsigned char*>(engine::pool::allocate(100));
    EXPECT_EQ(engine::pool::bytes_held_free(), held_free);
    held[2900].p = static_cast<unsigned char*>(engine::pool::allocate(5000));

    unsigned char* freed = held[5].p;  // a 1-byte block
    engine::pool::deallocate(freed, 1);
    if (engine::pool::kPooled) {
        EXPECT_EQ(engine::pool::allocate(16), freed) << "same size class, handed out again";
        engine::pool::deallocate(freed, 16);
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        if (i != 5) engine::pool::deallocate(held[i].p, held[i].n);
}

class small_one : public engine::Component {
public:
    int v = 1;
};
class big_one : public engine::Component {
public:
    char bytes[600] = {};
};

TEST(Pool, ComponentsGoBackAsWhatTheyAre) {
    // Deleted through the base, each must return to its own size's list: handing a big one's
    // block back as a small one would later give two owners the same bytes.
    std::vector<std::unique_ptr<engine::Component>> cs;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) {
            if (i % 2)
                cs.push_back(std::make_unique<small_one>());
            else
                cs.push_back(std::make_unique<big_one>());
        }
        for (std::size_t i = 0; i < cs.size(); ++i)
            if (auto* b = dynamic_cast<big_one*>(cs[i].get()))
                std::memset(b->bytes, static_cast<int>(i & 0xff), sizeof b->bytes);
        for (std::size_t i = 0; i < cs.size(); ++i) {
            if (auto* s = dynamic_cast<small_one*>(cs[i].get())) {
                EXPECT_EQ(s->v, 1);
            } else {
                auto* b = static_cast<big_one*>(cs[i].get());
                ASSERT_EQ(b->bytes[599], static_cast<char>(i & 0xff));
            }
        }
        cs.erase(cs.begin(), cs.begin() + 150);  // some stay, the rest are reused next round
    }
}

}  // namespace
