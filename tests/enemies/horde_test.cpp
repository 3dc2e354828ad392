// The horde: how many each wave brings, where they come from, and that a wave cleared rests,
// lays out pick-ups and brings on a bigger one, keeping the best wave in the store.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "fixture.h"
#include "game/enemies/horde_dir.h"

using namespace enemytest;
using game::horde_dir;

namespace {

struct HordeTest : EnemyTest {
    horde_dir* dir = nullptr;
    void SetUp() override {
        EnemyTest::SetUp();
        content->add_resource("Prefab/z", {{"name", "enemy"}});
        content->add_resource("Prefab/fatz", {{"name", "enemy"}, {"tag", "fat"}});
        content->add_resource("Prefab/nest", {{"name", "nest"}});
        content->add_resource("Prefab/pick", {{"name", "pick"}});
        game::gameOn::gameOver = false;
    }
    void make(vec3 lo, vec3 hi) {
        GameObject& o = w().create("horde");
        dir = &o.add<horde_dir>();
        dir->zom = w().load_prefab("Prefab/z");
        dir->fat = w().load_prefab("Prefab/fatz");
        dir->nest = w().load_prefab("Prefab/nest");
        dir->picks = {w().load_prefab("Prefab/pick")};
        dir->pick_at = {vec3(1, 0, 0), vec3(-1, 0, 0)};
        dir->area_lo = lo;
        dir->area_hi = hi;
        dir->rest = 1;
    }
    std::vector<GameObject*> named(const char* n) {
        std::vector<GameObject*> out;
        for (auto& o : w().objects())
            if (o->name() == n && !o->removed()) out.push_back(o.get());
        return out;
    }
    void kill_all() {
        for (GameObject* z : named("enemy")) z->set_name("dead");
    }
};

}  // namespace

TEST(HordePlan, GrowsFromAHandfulToHundredsWithFatOnesAndNests) {
    struct Row {
        int wave, all, fat, nests;
    };
    for (Row r : {Row{1, 3, 0, 0}, Row{2, 5, 0, 0}, Row{3, 7, 1, 0}, Row{5, 15, 2, 1},
                  Row{10, 53, 8, 2}, Row{20, 203, 33, 4}}) {
        SCOPED_TRACE(r.wave);
        const horde_dir::Wave w = horde_dir::plan(r.wave);
        EXPECT_EQ(w.zombies + w.fat, r.all);
        EXPECT_EQ(w.fat, r.fat);
        EXPECT_EQ(w.nests, r.nests);
    }
}

// Released on a ring 12 to 17 units round the player, facing it; where the ring leaves the
// arena (the player in a corner), pulled back inside it.
TEST_F(HordeTest, AWaveComesRoundThePlayerInsideTheArena) {
    for (vec3 at : {vec3(0), vec3(18, 0, 18)}) {
        SCOPED_TRACE(at.x);
        world_.reset();
        make({-20, 0, -20}, {20, 0, 20});
        player(at);
        run(60);  // the first wave a second into play, then one more to be safe
        const auto zs = named("enemy");
        ASSERT_EQ(zs.size(), 3u);
        EXPECT_EQ(horde_dir::wave, 1);
        for (GameObject* z : zs) {
            const vec3 p = z->position();
            EXPECT_LE(std::fabs(p.x), 20.0f);
            EXPECT_LE(std::fabs(p.z), 20.0f);
            const float d = glm::distance(p, at);
            if (at.x == 0) {
                EXPECT_GE(d, 12.0f);
                EXPECT_LE(d, 17.0f);
            }
            EXPECT_GT(glm::dot(z->forward(), glm::normalize(at - p)), 0.99f);
        }
    }
}

TEST_F(HordeTest, AClearedWaveRestsLaysOutPickUpsAndBringsABiggerOne) {
    make({-20, 0, -20}, {20, 0, 20});
    player(vec3(0));
    run(60);
    ASSERT_EQ(named("enemy").size(), 3u);
    kill_all();
    run(1);
    EXPECT_EQ(horde_dir::kills, 3);
    EXPECT_EQ(named("pick").size(), 2u);
    EXPECT_EQ(horde_dir::left, 0);
    run(45);  // resting: nothing new yet
    EXPECT_EQ(named("enemy").size(), 0u);
    run(10);
    EXPECT_EQ(horde_dir::wave, 2);
    EXPECT_EQ(named("enemy").size(), 5u);
    EXPECT_EQ(w().store().get_int("horde_wave"), 2);
    // Waves ahead come in no faster than the release rate allows.
    for (int n = 2; n < 5; ++n) {
        kill_all();
        run(60);
    }
    EXPECT_EQ(horde_dir::wave, 5);
    run(10);
    EXPECT_EQ(named("enemy").size(), 15u);
    EXPECT_EQ(named("nest").size(), 1u);
    // 26 kills and four waves cleared, and about six seconds survived.
    EXPECT_EQ(horde_dir::kills, 3 + 5 + 7 + 11);
    EXPECT_GE(horde_dir::score, 26 * 10 + 4 * 100 + 5);
    EXPECT_LE(horde_dir::score, 26 * 10 + 4 * 100 + 7);
    game::gameOn::gameOver = true;
    run(1);
    EXPECT_EQ(w().store().get_int("horde_score"), horde_dir::score);
}
