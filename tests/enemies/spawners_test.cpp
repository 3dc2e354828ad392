// Spawners: the ray-woken c_zom and its shared cap, the proximity create_zombie and its counted
// frames, and the template lists rejected when the scene loads.
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/enemies/c_zom.h"
#include "game/enemies/create_zombie.h"

using namespace enemytest;
using game::gameOn;

namespace {

// Registers two bare templates whose object names match the names that released() counts. The
// templates live in content, so a test can drop its world with world_.reset() and its next spawner
// still finds them.
struct SpawnerTest : EnemyTest {
    void SetUp() override {
        EnemyTest::SetUp();
        content->add_resource("Prefab/za", {{"name", "za"}});
        content->add_resource("Prefab/zb", {{"name", "zb"}});
    }
    // Equals the number of releases because the templates carry no components that could rename or
    // remove a released object.
    std::size_t released() { return w().count("za") + w().count("zb"); }
    // A player the rays can meet: a static volume tagged "Player".
    GameObject& body(vec3 at) {
        GameObject& p = player(at);
        // c_zom finds the player by ray and needs this volume; create_zombie goes by distance, so
        // its own tests use the bare player(at).
        p.add_collider().size = {1, 2, 1};
        return p;
    }
    game::c_zom& c_zom_at(vec3 at) {
        GameObject& s = w().create("spawner");
        s.set_position(at);
        auto& c = s.add<game::c_zom>();
        c.obj = {w().load_prefab("Prefab/za"), w().load_prefab("Prefab/zb")};
        return c;
    }
    game::create_zombie& create_at(vec3 at, int lim) {
        GameObject& s = w().create("spawner");
        s.set_position(at);
        auto& c = s.add<game::create_zombie>();
        c.zom = {w().load_prefab("Prefab/za")};
        // The number of releases after which the spawner removes itself.
        c.zom_lim = lim;
        return c;
    }
};

}  // namespace

TEST_F(SpawnerTest, CZomSleepsUntilARayMeetsThePlayer) {
    body({0, 0, 30});
    // The player's box spans x -0.5 to 0.5, so a ray along z from x 5 passes it, and one along x
    // from z 0 never comes near z 30.
    c_zom_at({5, 0, 0});  // the player is off every one of its four axes
    run(100);
    EXPECT_EQ(released(), 0u);
}

TEST_F(SpawnerTest, CZomWakesOnAnyAxisAndReleasesOnItsIntervalUpToThree) {
    for (vec3 at : {vec3(0, 0, 30), vec3(0, 0, -30), vec3(40, 0, 0), vec3(-90, 0, 0)}) {
        SCOPED_TRACE(at.x + at.z);
        world_.reset();
        GameObject& p = body(at);
        // An inactive player cannot be met by a ray, so the spawner gets three frames asleep and
        // the frame it wakes in is known exactly: the fourth.
        p.set_active(false);
        auto& c = c_zom_at(vec3(0));
        run(3);
        EXPECT_EQ(released(), 0u);
        p.set_active(true);
        std::vector<std::int64_t> frames;
        for (int f = 0; f < 200; ++f) {
            const auto before = released();
            run(1);
            if (released() > before) frames.push_back(w().time().frame);
        }
        // The first in the frame it wakes, then each time more than 0.5 s has gathered.
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0], 4);
        // Twenty-five float steps of 0.02 already sum to just over 0.5.
        EXPECT_EQ(frames[1] - frames[0], 25);
        EXPECT_EQ(frames[2] - frames[1], 25);
        // zomcount is static, yet each pass of this loop gets its own three releases, so the count
        // has to start over with every new world.
        EXPECT_EQ(game::c_zom::zomcount, 3);
        EXPECT_FALSE(c.createzom);
    }
}

TEST_F(SpawnerTest, TwoCZomShareTheCapOfThree) {
    body({0, 0, 30});
    c_zom_at({0, 0, 0});
    c_zom_at({0, 0, -10});
    // Six seconds. One spawner alone needs only about 51 frames for its three, so without a shared
    // count this would end at six.
    run(300);
    EXPECT_EQ(released(), 3u);
    EXPECT_EQ(game::c_zom::zomcount, 3);
}

TEST_F(SpawnerTest, CZomReleasesNextToItselfAndDrawsEitherTemplate) {
    body({0, 0, 30});
    std::size_t a = 0, b = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        world_.reset();
        body({0, 0, 30});
        // Seeded before the spawner exists, so each pass is a different but repeatable run of
        // draws.
        w().random().seed(seed);
        auto& c = c_zom_at({0, 0, 0});
        // Awake from the first frame, the releases fall at about frames 1, 26 and 51, so all three
        // fit.
        run(60);
        a += w().count("za");
        b += w().count("zb");
        // Each release steps the spawner by 0 or -1 on x and z.
        const vec3 at = c.object().position();
        EXPECT_GE(at.x, -3);
        EXPECT_LE(at.x, 0);
        EXPECT_GE(at.z, -3);
        EXPECT_LE(at.z, 0);
        EXPECT_EQ(at.y, 0);
    }
    // Twenty passes of three. A step to x -1 already moves the z ray past the player's box, so a
    // full count also shows that a woken spawner goes on without meeting the player again.
    EXPECT_EQ(a + b, 60u);
    EXPECT_GT(a, 10u);
    EXPECT_GT(b, 10u);
}

TEST_F(SpawnerTest, PauseAndTheSecondChanceStopBothKinds) {
    for (int which : {0, 1}) {
        world_.reset();
        running_play();
        body({0, 0, 10});
        c_zom_at(vec3(0));
        // Both spawners would release at once in normal play: the player stands on the first one's
        // z axis and 5 units from the second.
        create_at({0, 0, 5}, 1);
        (which == 0 ? gameOn::gamePause : gameOn::re_chance) = true;
        run(100);
        EXPECT_EQ(released(), 0u);
        // With a limit of 1, create_zombie would be gone by its twentieth counted frame; still
        // being there after 100 shows that its count stood still too.
        EXPECT_EQ(w().count("spawner"), 2u);
    }
}

TEST_F(SpawnerTest, CreateZombieWakesWithinTwentyFiveUnits) {
    // The limit is strict: a player at exactly 25 does not wake it.
    for (float dist : {24.9f, 25.0f}) {
        world_.reset();
        player({0, 0, dist});
        create_at(vec3(0), 1);
        run(1);
        EXPECT_EQ(released(), dist < 25 ? 1u : 0u) << dist;
    }
}

TEST_F(SpawnerTest, CreateZombieCountedFrames) {
    struct Case {
        int lim;
        std::vector<std::int64_t> releases;
        // Releases come every 15 counted frames from the first, and the spawner goes 19 frames
        // after its last one. For a limit of 2 that is 1 and 1 + 15 = 16, then 16 + 19 = 35.
        std::int64_t removed;
    } cases[] = {{1, {1}, 20}, {2, {1, 16}, 35}, {3, {1, 16, 31}, 50}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lim);
        world_.reset();
        player({0, 0, 10});
        auto& c = create_at(vec3(0), k.lim);
        // The spawner removes itself during the loop, so it is watched through a reference that
        // turns false and not through c.
        engine::ObjRef spawner = c.object().ref();
        std::vector<std::int64_t> releases;
        std::int64_t removed = 0;
        // Sixty frames cover the latest removal, at 50. If the spawner never goes, removed stays 0
        // and the comparison below fails.
        for (int f = 1; f <= 60 && !removed; ++f) {
            const auto before = released();
            run(1);
            if (released() > before) releases.push_back(f);
            if (!spawner) removed = f;
        }
        EXPECT_EQ(releases, k.releases);
        EXPECT_EQ(removed, k.removed);
    }
}

TEST_F(SpawnerTest, CreateZombieCountingPausesWhileThePlayerIsAway) {
    GameObject& p = player({0, 0, 10});
    auto& c = create_at(vec3(0), 2);
    run(5);
    EXPECT_EQ(c.timA, 5);
    p.set_position({0, 0, 40});
    run(30);
    EXPECT_EQ(c.timA, 5);
    // The player is looked up by name, so the rename hides it even though the next line puts it
    // back within range.
    p.set_name("Dead");
    p.set_position({0, 0, 10});
    run(5);
    EXPECT_EQ(c.timA, 5);  // no player at all: waits too
    p.set_name("Player");
    // Five frames counted before the pause and eleven now make sixteen; a count restarted by the
    // pause would still be short of the second release.
    run(11);
    EXPECT_EQ(released(), 2u);  // the second at counted frame 16
}

TEST_F(SpawnerTest, TooFewTemplatesAreRejectedWhenTheSceneLoads) {
    struct Case {
        const char* type;
        nlohmann::json fields;
    } cases[] = {
        {"c_zom", {{"obj", {"Prefab/za"}}}},
        {"c_zom", nlohmann::json::object()},
        {"create_zombie", {{"zom", nlohmann::json::array()}}},
        {"create_zombie", nlohmann::json::object()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.type) + " " + k.fields.dump());
        auto c = std::make_shared<engine::Content>();
        c->add_resource("Prefab/za", {{"name", "za"}});
        c->add_scene("level", {{"objects",
                                {{{"name", "gate spawner"},
                                  {"components", {{{"type", k.type}, {"fields", k.fields}}}}}}}});
        engine::World world(c);
        try {
            world.load_scene_now("level");
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            const std::string what = e.what();
            // The error has to name both the object and the component type, so that a faulty entry
            // can be found in the scene.
            EXPECT_NE(what.find("gate spawner"), std::string::npos) << what;
            EXPECT_NE(what.find(k.type), std::string::npos) << what;
        }
    }
    // Enough templates load.
    auto c = std::make_shared<engine::Content>();
    c->add_resource("Prefab/za", {{"name", "za"}});
    // The smallest lists that pass: two entries for c_zom, where the same template may stand
    // twice, and one for create_zombie.
    c->add_scene("level",
                 {{"objects",
                   {{{"name", "a"},
                     {"components",
                      {{{"type", "c_zom"}, {"fields", {{"obj", {"Prefab/za", "Prefab/za"}}}}}}}},
                    {{"name", "b"},
                     {"components",
                      {{{"type", "create_zombie"}, {"fields", {{"zom", {"Prefab/za"}}}}}}}}}}});
    engine::World world(c);
    EXPECT_NO_THROW(world.load_scene_now("level"));
}
