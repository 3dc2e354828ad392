// Acid spouts and their drops, with the game's own drop template: where each drop vanishes, that it
// hurts the player once on the way, and that spouts stop with the game while drops do not.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/scene/component.h"
#include "fixture.h"
#include "game/enemies/acidrun.h"
#include "game/enemies/acidthrough.h"

using namespace hazardtest;

namespace {

// The soldier's side of acid: counts the frames in which a drop's trigger contact began.
class AcidEars : public engine::Component {
public:
    std::vector<std::int64_t> hurt;
    void on_trigger_enter(engine::Collider& other) override {
        if (other.tag() == "acid") hurt.push_back(world().time().frame);
    }
};

struct AcidTest : HazardTest {
    void SetUp() override {
        HazardTest::SetUp();
        std::ifstream f(ZF_SOURCE_DIR "/content/resources/Prefab/acid.json");
        content->add_resource("Prefab/acid", nlohmann::json::parse(f));
    }
    GameObject& spout(vec3 at = vec3(0)) {
        GameObject& s = w().create("spout");
        s.set_position(at);
        s.add<game::acidthrough>();
        return s;
    }
    // The first drop of the spout, followed from its release to its end.
    struct Flight {
        int released = 0, gone = 0;  // frames
        float last_z = 0;
    };
    Flight follow(int limit = 200) {
        Flight fl;
        engine::ObjRef drop;
        for (int f = 1; f <= limit; ++f) {
            w().frame(kStep);
            if (!fl.released) {
                if (GameObject* d = w().find("acid")) drop = d->ref(), fl.released = f;
                continue;
            }
            if (!drop) {
                fl.gone = f;
                break;
            }
            fl.last_z = drop->position().z;
        }
        return fl;
    }
};

int first_frame_above(float dt, float limit) {
    float t = 0;
    int n = 0;
    while (t <= limit) t += dt, ++n;
    return n;
}

}  // namespace

TEST_F(AcidTest, DropVanishesOnThePlayerTheGroundOrAWallElseTwoSecondsAndTwelveUnitsOut) {
    struct Case {
        const char* what;
        const char* tag;  // of the box ahead; null: nothing there
        float face;       // its near face, units ahead
        float life;       // seconds from release to gone
        float tol;
    } cases[] = {
        {"nothing ahead", nullptr, 0, 2, 0.05f},
        {"wall 3 ahead", "wall", 3, 0.5f, 0.06f},
        {"ground 3 ahead", "ground", 3, 0.5f, 0.06f},
        {"player 3 ahead", "Player", 3, 0.5f, 0.06f},
        {"released inside a wall", "wall", -0.5f, kStep, 0.001f},  // its first step
        {"untagged box", "Untagged", 3, 2, 0.05f},
        {"spent bomb blast", "bom", 3, 2, 0.05f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        if (k.tag) {
            GameObject& b = block("box", k.tag, {0, 0, k.face + 1}, {4, 4, 2});
            if (std::string(k.tag) == "Player") b.add_body().set_gravity(false);
        }
        spout();
        Flight fl = follow();
        ASSERT_GT(fl.released, 0);
        ASSERT_GT(fl.gone, 0);
        EXPECT_EQ(fl.released, 1);  // the first frame of play
        EXPECT_NEAR((fl.gone - fl.released) * kStep, k.life, k.tol);
        if (!k.tag || k.life == 2) {
            EXPECT_NEAR(fl.last_z, 12, 0.15f);
        }
    }
}

TEST_F(AcidTest, DropHurtsThePlayerOnceAndVanishesInThatStep) {
    GameObject& p = w().create("Player");
    p.set_tag("Player");
    p.set_position({0, 0, 2});
    p.add_body().set_gravity(false);
    p.add_collider().size = {1, 2, 1};
    AcidEars& ears = p.add<AcidEars>();
    spout();
    engine::ObjRef drop;
    run(1);
    drop = w().find("acid")->ref();
    int gone = 0;
    for (int f = 2; f < 40 && !gone; ++f) {
        run(1);
        if (!drop) gone = f;
    }
    ASSERT_EQ(ears.hurt.size(), 1u);
    EXPECT_EQ(ears.hurt[0], gone);  // removed at the end of the frame of the touch
    run(20);
    EXPECT_EQ(ears.hurt.size(), 1u);  // the next drop is not due yet
}

TEST_F(AcidTest, SpoutStopsWithTheGameAndItsDropsDoNot) {
    const int every = first_frame_above(kStep, 0.5f);
    struct Case {
        const char* what;
        bool* flag;
        bool value;
    } cases[] = {
        {"pause", &gameOn::gamePause, true},
        {"second chance", &gameOn::re_chance, true},
        {"not started", &gameOn::gameStart, false},
        {"level over", &gameOn::gameon, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        running_play();
        spout();
        std::vector<int> drops;
        auto frame = [&](int f) {
            const std::size_t before = count("acid");
            run(1);
            if (count("acid") > before) drops.push_back(f);
        };
        for (int f = 1; f <= 2 * every; ++f) frame(f);
        EXPECT_EQ(drops, (std::vector<int>{1, 1 + every}));

        // Stopped: the drops in flight go on, no new ones come.
        *k.flag = k.value;
        GameObject* d = w().find("acid");
        ASSERT_NE(d, nullptr);
        engine::ObjRef ref = d->ref();
        const float z = d->position().z;
        drops.clear();
        for (int f = 1; f <= 3 * every; ++f) frame(f);
        EXPECT_TRUE(drops.empty());
        EXPECT_FALSE(ref);  // flew out its two seconds
        EXPECT_GT(z, 0);

        // Back in play, the next drop comes when the gathered time is past half a second.
        running_play();
        for (int f = 1; f <= every; ++f) frame(f);
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_LT(drops[0], every);
    }
}

TEST_F(AcidTest, FrozenTimeHoldsDropsStill) {
    spout();
    run(3);
    GameObject* d = w().find("acid");
    ASSERT_NE(d, nullptr);
    const vec3 at = d->position();
    EXPECT_GT(at.z, 0);
    w().time().time_scale = 0;
    run(30);
    EXPECT_EQ(d->position(), at);
    EXPECT_EQ(count("acid"), 1u);
}
