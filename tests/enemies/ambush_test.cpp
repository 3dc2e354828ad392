// The ambush: a player who stands still is closed in on from behind, more each time; one who
// moves on resets the count.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "fixture.h"
#include "game/enemies/ambush.h"

using namespace enemytest;

namespace {

struct AmbushTest : EnemyTest {
    game::ambush* a = nullptr;
    void SetUp() override {
        EnemyTest::SetUp();
        content->add_resource("Prefab/z", {{"name", "enemy"}});
        GameObject& o = w().create("ambush");
        a = &o.add<game::ambush>();
        a->zom = {w().load_prefab("Prefab/z")};
        a->still = 1;
        a->count = 2;
        a->grow = 3;
    }
    std::vector<GameObject*> packs() {
        std::vector<GameObject*> out;
        for (auto& o : w().objects())
            if (o->name() == "enemy" && !o->removed()) out.push_back(o.get());
        return out;
    }
};

}  // namespace

TEST_F(AmbushTest, StandingStillBringsGrowingPacksFromBehind) {
    GameObject& p = player({0, 0, 0});  // facing +Z
    run(50);                            // 0.98 s after the first frame fixed the spot
    EXPECT_EQ(packs().size(), 0u);
    run(2);
    const auto first = packs();
    ASSERT_EQ(first.size(), 2u);
    for (GameObject* z : first) {
        const vec3 at = z->position();
        EXPECT_LT(at.z, 0.1f);  // behind or beside, never ahead
        EXPECT_GE(glm::length(at), 7.0f);
        EXPECT_LE(glm::length(at), 10.0f);
    }
    run(51);
    EXPECT_EQ(packs().size(), 2u + 5u);  // the next one bigger by `grow`
    // Drifting within the radius still counts as standing; stepping out starts over.
    p.set_position({4, 0, 0});
    run(45);
    EXPECT_EQ(packs().size(), 7u);
    game::gameOn::gamePause = true;  // nor does time count outside play
    run(100);
    game::gameOn::gamePause = false;
    EXPECT_EQ(packs().size(), 7u);
    run(10);
    EXPECT_EQ(packs().size(), 7u + 8u);
}
