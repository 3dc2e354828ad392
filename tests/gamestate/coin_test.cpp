// The shipped coin: its look spins and bobs while the root that carries the volume keeps still,
// and the coin still homes in on the player and pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "support/world_test.h"

namespace {

using engine::GameObject;
using engine::vec3;

struct CoinTest : testsupport::WorldTest {
    CoinTest() {
        content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
        frame_dt = 1.0f / 60;
    }
};

TEST_F(CoinTest, TheLookSpinsAndBobsWhileTheRootKeepsStill) {
    GameObject* coin = w().spawn("Prefab/coin", {2, 0.8f, 5}, {});
    ASSERT_TRUE(coin);
    GameObject* look = coin->find_child("look");
    ASSERT_TRUE(look && look->renderer());
    EXPECT_FALSE(coin->renderer()) << "one coin is drawn, by its look";

    float low = 1, high = -1, yaw_min = 360, yaw_max = 0;
    for (int i = 0; i < 72; ++i) {  // one turn and bob of 1.2 s
        run(1);
        low = std::min(low, look->local_position().y);
        high = std::max(high, look->local_position().y);
        yaw_min = std::min(yaw_min, look->local_euler().y);
        yaw_max = std::max(yaw_max, look->local_euler().y);
        ASSERT_EQ(coin->position(), vec3(2, 0.8f, 5)) << "frame " << i;
        ASSERT_EQ(coin->collider()->radius, 0.4f);
    }
    EXPECT_LT(high - low, 0.2f);  // within the volume's reach
    EXPECT_GT(high - low, 0.1f);
    EXPECT_LT(yaw_min, 20);
    EXPECT_GT(yaw_max, 340);
}

TEST_F(CoinTest, TheShippedCoinStillHomesInAndPays) {
    GameObject& p = w().create("Player");
    p.set_tag("Player");
    p.set_position({0, 0.8f, 6});
    p.add_body().set_kinematic(true);
    p.add_collider().shape = engine::Shape::Sphere;
    engine::ObjRef coin = w().spawn("Prefab/coin", {0, 0.8f, 0}, {})->ref();
    run(10);
    EXPECT_FALSE(coin);
    EXPECT_EQ(game::gameOn::coins, 10);
    EXPECT_EQ(w().count("coins"), 1u);
}

}  // namespace
