// Layer masks: volumes on layers that do not meet never pair -- no events, no push -- while rays
// keep to their own mask; a layer changed at run time takes effect in the next step.
#include <array>
#include <cstdint>

#include "engine/scene/physics_world.h"
#include "physics_fixture.h"

namespace phystest {
namespace {

using Masks = std::array<std::uint32_t, 32>;

Masks all_meet() {
    Masks m;
    m.fill(~0u);
    return m;
}

// Every layer meets every other except these two.
Masks apart(int i, int j) {
    Masks m = all_meet();
    m[i] &= ~(1u << j);
    m[j] &= ~(1u << i);
    return m;
}

// A ball on layer 4 above a trigger gate and a solid floor, both on layer 3.
void gate_and_floor(Scene& s) {
    auto& gate = s.make("gate", vec3(0, 1, 0));
    s.box(gate, vec3(4, 1, 4), true);
    gate.set_layer(3);
    s.floor(0).set_layer(3);
    auto& ball = s.make("ball", vec3(0, 2, 0));
    s.sphere(ball, 0.25f);
    s.body(ball);
    ball.set_layer(4);
    s.ears("ball");
    s.ears("gate");
    s.ears("floor");
}

struct Case {
    const char* name;
    Masks masks;
    bool meets;  // the ball passes the gate and lands on the floor
};

class LayerPairs : public PhysicsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LayerPairs, BallGateAndFloor) {
    world.physics().set_layer_masks(GetParam().masks);
    gate_and_floor(*this);
    run(80);
    const Recorder& ball = ears("ball");
    if (GetParam().meets) {
        EXPECT_EQ(ball.count("trigger_enter", "gate"), 1);
        EXPECT_EQ(ball.count("trigger_exit", "gate"), 1);
        EXPECT_EQ(ears("gate").count("trigger_enter", "ball"), 1);
        EXPECT_EQ(ball.count("collision_enter", "floor"), 1);
        EXPECT_NEAR(get("ball").position().y, 0.25f, 0.02f);
    } else {
        EXPECT_TRUE(ball.heard.empty());
        EXPECT_TRUE(ears("gate").heard.empty());
        EXPECT_TRUE(ears("floor").heard.empty());
        EXPECT_LT(get("ball").position().y, -2.0f) << "the floor held a ball it never meets";
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, LayerPairs,
                         ::testing::Values(Case{"all_ones", all_meet(), true},
                                           Case{"other_layers_apart", apart(3, 5), true},
                                           Case{"ball_and_floor_apart", apart(3, 4), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RaysIgnoreTheLayerMasks) {
    Masks alone = all_meet();  // layer 3 meets nothing at all
    alone[3] = 0;
    for (auto& m : alone) m &= ~(1u << 3);
    world.physics().set_layer_masks(alone);
    floor(0).set_layer(3);
    run(1);
    auto hit = world.physics().raycast(vec3(0, 3, 0), vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "floor");
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
}

// A layer change on a live object: its pairs end at once, and come back when it meets again,
// even when nothing moves.
TEST_F(PhysicsTest, LayerChangeAtRunTime) {
    world.physics().set_layer_masks(apart(2, 3));
    floor(0).set_layer(3);
    auto& crate = make("crate", vec3(0, 0.499f, 0));
    box(crate, vec3(1, 1, 1));
    body(crate);
    auto& zone = make("zone", vec3(10, 0, 0));
    box(zone, vec3(4, 4, 4), true);
    zone.set_layer(3);
    auto& parked = make("parked", vec3(10, 0, 0));
    sphere(parked, 0.5f);
    body(parked, false);
    parked.set_layer(2);
    ears("crate");
    ears("parked");
    run(30, [&](int f) {
        if (f == 11) crate.set_layer(2);  // as a dead zombie leaves for layer 2
        if (f == 21) parked.set_layer(0);
    });
    EXPECT_EQ(ears("crate").frames("collision_enter", "floor"), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(ears("crate").count("collision_stay", "floor"), 10);
    EXPECT_EQ(ears("crate").frames("collision_exit", "floor"), (std::vector<std::int64_t>{11}));
    EXPECT_LT(crate.position().y, 0.0f) << "still held after leaving the floor's layers";
    EXPECT_EQ(ears("parked").frames("trigger_enter", "zone"), (std::vector<std::int64_t>{21}));
    EXPECT_EQ(ears("parked").count("trigger_stay", "zone"), 10);
}

// A body's solids on different layers: only the one that meets the floor holds it up.
TEST_F(PhysicsTest, SolidsOfOneBodyFilteredOneByOne) {
    world.physics().set_layer_masks(apart(3, 4));
    floor(0).set_layer(3);
    auto& crate = make("crate", vec3(0, 2, 0));
    box(crate, vec3(1, 1, 1));
    body(crate);
    // A leg below the crate that would stand on the floor if it met it.
    auto& leg = make("leg", vec3(0, -1, 0), &crate);
    box(leg, vec3(0.5f, 1, 0.5f));
    leg.set_layer(4);
    run(100);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f) << "the crate should rest on its own box";
}

}  // namespace
}  // namespace phystest
