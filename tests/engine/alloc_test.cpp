// A steady scene's frame allocates nothing on the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "probe.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// A place to break on in a debugger when the test fails.
[[gnu::noinline]] void counted_allocation() {
    ++allocations;
}

void* operator new(std::size_t n) {
    if (counting) counted_allocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow form too (std::stable_sort's buffer takes it), so every block this program frees
// with free came from malloc: under the address sanitizer its own nothrow new would not match.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (counting) counted_allocation();
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
class steady : public engine::Component {
public:
    float t = 0;
    static void reflect(engine::ClassBuilder<steady>& b) { b.field("t", &steady::t); }
    void update() override {
        t += world().dt();
        object().set_name(t > 0 ? "walker" : "idle");  // renamed to the same name every frame
        if (world().find("walker") == nullptr) ADD_FAILURE();
    }
};
ZF_COMPONENT(steady, "alloc_steady");
}  // namespace

TEST(Allocation, SteadyFramesAllocateNothing) {
    engine::World w;
    auto& floor = w.create("floor");
    floor.add_collider().size = {50, 1, 50};
    floor.set_position({0, -0.5f, 0});
    for (int i = 0; i < 200; ++i) {
        auto& o = w.create("idle");
        o.add<steady>();
        o.set_position({float(i % 20) * 2, 0.5f, float(i / 20) * 2});
        if (i % 10 == 0) {
            o.add_body();
            o.add_collider().shape = engine::Shape::Sphere;
        }
    }
    for (int i = 0; i < 120; ++i) w.frame(1.0f / 60);  // settle: starts, joins, first contacts
    allocations = 0;
    counting = true;
    for (int i = 0; i < 60; ++i) w.frame(1.0f / 60);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}
