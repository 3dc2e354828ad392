// Bombs, drums, breakable props and the keyboard emitter: when each goes off, what it leaves
// behind, and that one object never makes two blasts.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/input.h"
#include "fixture.h"
#include "game/combat/boom.h"
#include "game/combat/boom2.h"
#include "game/combat/destroy_object.h"
#include "game/combat/drum.h"
#include "game/combat/eshoot1.h"

using namespace hazardtest;

namespace {

// Builds the two bombs these tests compare. The hand bomb gets a body that physics can move, so it
// falls while its component carries it along +Z; the rocket's body is kinematic and weightless, so
// only its component moves it. Both builders return the component, and a test takes an ObjRef from
// its object to learn when the bomb has gone.
struct ExplosivesTest : HazardTest {
    // A thrown hand bomb: a small falling ball facing +Z.
    game::boom& bomb(vec3 at, bool gravity = true) {
        GameObject& o = w().create("bomb");
        o.set_position(at);
        engine::Body& b = o.add_body();
        b.set_gravity(gravity);
        o.add_collider().shape = engine::Shape::Sphere;
        o.collider()->radius = 0.15f;
        return o.add<game::boom>();
    }
    game::second::boom& rocket(vec3 at) {
        GameObject& o = w().create("rocket");
        o.set_position(at);
        o.add_body().set_kinematic(true);
        o.body()->set_gravity(false);
        o.add_collider().shape = engine::Shape::Sphere;
        o.collider()->radius = 0.25f;
        return o.add<game::second::boom>();
    }
};

// First frame whose summed float frame times exceed `limit`.
int first_frame_above(float dt, float limit) {
    // Summed in float one frame at a time so that the result carries the same rounding as a timer
    // that adds up frame times. Dividing would mislead: 0.5 / 0.02 is exactly 25, which suggests
    // frame 26 as the first one above, yet 25 float steps of 0.02 already sum past 0.5.
    float t = 0;
    int n = 0;
    while (t <= limit) t += dt, ++n;
    return n;
}

}  // namespace

// Steps each bomb to the frame before its expected blast, checking every frame that it is still
// there, then takes one more frame and compares the blast with the last position seen. Starting 50
// up keeps the ground and other contacts out of it, so only the fuse can end the flight.
TEST_F(ExplosivesTest, HandBombInTheAirGoesOffJustPastHalfASecondAboutFiveUnitsOut) {
    struct Case {
        float dt;
        int frame;  // of the blast
    } cases[] = {
        {0.125f, 5},  // 0.5 after four frames is not yet above half a second
        {1.0f / 60, first_frame_above(1.0f / 60, 0.5f)},
        {0.05f, first_frame_above(0.05f, 0.5f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dt);
        fresh();
        game::boom& b = bomb({0, 50, 0});
        engine::ObjRef ref = b.object().ref();
        for (int f = 1; f < k.frame; ++f) {
            w().frame(k.dt);
            ASSERT_TRUE(ref) << "frame " << f;
        }
        EXPECT_EQ(count("Bom1"), 0u);
        // Read while the bomb still exists, because the next frame removes it. The blast must lie
        // a full 10 * dt beyond this point, which shows that the bomb makes its move in the blast
        // frame too, before the blast is placed.
        const float z = ref->position().z;
        w().frame(k.dt);
        EXPECT_FALSE(ref);
        ASSERT_EQ(count("Bom1"), 1u);
        GameObject* blast = w().find("Bom1");
        EXPECT_NEAR(blast->position().z, 10 * k.dt * k.frame, 1e-3f);
        EXPECT_NEAR(blast->position().z - z, 10 * k.dt, 1e-4f);
        // The tolerance is wide because the blast waits for a whole frame. At dt 0.125 it comes on
        // frame 5, at 10 * 0.125 * 5 = 6.25, which is 1.25 past the nominal 5.
        EXPECT_NEAR(blast->position().z, 5, 1.3f);
        EXPECT_GT(blast->position().y, 48);  // it fell a little, and was pushed up a little
    }
}

// Runs each way of stopping play twice: once low over the ground, where the contact must still set
// the bomb off, and once high up, where play resumes and the rest of the fuse must run down.
TEST_F(ExplosivesTest, HandBombHoldsItsFlightAndFuseOutsidePlayButTheGroundStillSetsItOff) {
    struct Case {
        const char* what;
        bool* flag;
        bool value;
    } cases[] = {
        {"second chance", &gameOn::re_chance, true},
        {"pause", &gameOn::gamePause, true},
        {"not started", &gameOn::gameStart, false},
        {"level over", &gameOn::gameon, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (bool resume : {false, true}) {
            SCOPED_TRACE(resume ? "play resumes in the air" : "falls to the ground");
            fresh();
            // The play flags are statics and fresh() only drops the world, so the flag changed by
            // the pass before is put back here.
            running_play();
            block("ground", "ground", {0, -0.5f, 0}, {100, 1, 100});
            game::boom& b = bomb({0, resume ? 50.0f : 3.0f, 0});
            engine::ObjRef ref = b.object().ref();
            run(10);  // 0.2 s of running play
            // Ten frames at 10 units a second give z = 10 * 0.2 = 2. Both values are kept as the
            // mark that the stopped bomb may not move from.
            const float z = ref->position().z, tim = b.tim;
            EXPECT_NEAR(z, 2, 1e-4f);
            *k.flag = k.value;
            // Sixty frames are 1.2 s, well past the half-second fuse, so a fuse that kept running
            // would show. The test of ref comes before each read of the bomb, since b and ref's
            // object are gone once it blows.
            for (int f = 0; f < 60 && ref; ++f) {
                EXPECT_EQ(ref->position().z, z);
                EXPECT_EQ(b.tim, tim);
                run(1);
            }
            if (!resume) {
                // Dropped onto the ground where it stopped.
                EXPECT_FALSE(ref);
                ASSERT_EQ(count("Bom1"), 1u);
                EXPECT_NEAR(w().find("Bom1")->position().z, z, 1e-4f);
                EXPECT_LT(w().find("Bom1")->position().y, 0.3f);
                continue;
            }
            ASSERT_TRUE(ref);
            running_play();
            // The fuse and the flight go on from where they stopped.
            const int left = first_frame_above(kStep, 0.5f) - 10;
            // With 25 frames to the blast and 10 already flown, 15 are left: the bomb must last 14
            // more and go on the next, at 2 + 10 * 0.02 * 15 = 5, the same distance as an unbroken
            // flight.
            run(left - 1);
            EXPECT_TRUE(ref);
            run(1);
            EXPECT_FALSE(ref);
            ASSERT_EQ(count("Bom1"), 1u);
            EXPECT_NEAR(w().find("Bom1")->position().z, z + 10 * kStep * left, 1e-3f);
        }
    }
}

// The table separates name from tag. A body named enemy sets the bomb off even untagged and as a
// trigger, while the tag enemyhit under other names does not. For the ground it is the tag that
// counts, solid or trigger.
TEST_F(ExplosivesTest, HandBombGoesOffOnTheGroundAndOnZombiesWhosePathIsClearOnly) {
    struct Case {
        const char* name;
        const char* tag;
        bool body;  // a zombie has one; the ground is static
        bool trigger;
        bool blows;
    } cases[] = {
        {"enemy", "enemyhit", true, false, true},      {"enemy", "Untagged", true, true, true},
        {"enemywall", "enemyhit", true, false, false}, {"dead", "enemyhit", true, false, false},
        {"enemyhit", "enemyhit", true, true, false},   {"floor", "ground", false, false, true},
        {"floor", "ground", false, true, true},        {"wall", "wall", false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + k.tag + (k.trigger ? " trigger" : " solid"));
        fresh();
        gameOn::gameStart = false;  // the fuse waits; only the contact can set it off
        if (k.body)
            mover(k.name, k.tag, {0, 0, 0.5f}, {1, 2, 1}, k.trigger);
        else
            block(k.name, k.tag, {0, 0, 0.5f}, {1, 2, 1}, k.trigger);
        game::boom& b = bomb({0, 0, 0}, false);  // already touching
        engine::ObjRef ref = b.object().ref();
        // Three physics steps a frame: a contact lasting them all still makes one blast.
        for (int f = 0; f < 5; ++f) w().frame(3 * kStep);
        // The blast template here holds nothing but a name, so a blast stays in the world once
        // made and a second one from a later step would be counted.
        EXPECT_EQ(count("Bom1"), k.blows ? 1u : 0u);
        EXPECT_EQ(!ref, k.blows);
        // A contact that does not count must leave the bomb in flight, with its movement still on
        // and its speed untouched.
        if (ref) {
            EXPECT_TRUE(b.move);
            EXPECT_EQ(b.speed, 10);
        }
    }
}

// The rocket covers 20 units a second, 0.4 a step. The obstacle's near face is at 9.5 and the
// rocket's radius is 0.25, so they touch with its centre at 9.25. Step 23 reaches 9.2 and step 24
// reaches 9.6, the expected place, with 0.45 allowed for when the contact is reported.
TEST_F(ExplosivesTest, SecondBombGoesOffOnAnySolidContactOrPastTwoSeconds) {
    struct Case {
        const char* what;
        const char* ahead;  // "wall", "trigger", "ball" or nothing
        float dt;
        int frame;   // of the blast
        float at_z;  // where it blows
        float tol;
    } cases[] = {
        {"open air", nullptr, 0.125f, 17, 42.5f, 1e-3f},  // 2.0 after 16 frames is not above
        {"open air", nullptr, kStep, first_frame_above(kStep, 2),
         0.4f * first_frame_above(kStep, 2), 1e-2f},
        {"through a trigger", "trigger", kStep, first_frame_above(kStep, 2),
         0.4f * first_frame_above(kStep, 2), 1e-2f},
        {"into a static wall", "wall", kStep, 25, 9.6f, 0.45f},
        {"into a resting body", "ball", kStep, 25, 9.6f, 0.45f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        gameOn::gameon = false;  // it does not care about the game state
        // The ball has a body that is not kinematic, while the wall has no body at all. The
        // kinematic rocket has to blow on both.
        if (k.ahead && std::string(k.ahead) == "ball") {
            GameObject& ball = w().create("ball");
            ball.set_position({0, 0, 10});
            ball.add_body().set_gravity(false);
            ball.add_collider().size = {4, 4, 1};
        } else if (k.ahead) {
            block(k.ahead, k.ahead, {0, 0, 10}, {4, 4, 1}, std::string(k.ahead) == "trigger");
        }
        game::second::boom& r = rocket({0, 0, 0});
        EXPECT_TRUE(r.move);
        engine::ObjRef ref = r.object().ref();
        // Counts frames until the rocket is gone. The cap of 200 is about twice the longest fuse
        // in the table, so a rocket that never blows fails the check below instead of hanging the
        // test.
        int frame = 0;
        while (ref && frame < 200) w().frame(k.dt), ++frame;
        EXPECT_FALSE(ref);
        if (k.ahead && std::string(k.ahead) != "trigger") {
            EXPECT_LE(frame, k.frame);  // a few steps either way of the exact touch
        } else {
            EXPECT_EQ(frame, k.frame);
        }
        ASSERT_EQ(count("Bom"), 1u);
        EXPECT_NEAR(w().find("Bom")->position().z, k.at_z, k.tol);
    }
}

// The shots are created clear of the drum and then moved in, so the contact begins at a known
// moment. At z = 3 they end at 3.1; at 4.5 they span 4.4 to 4.6 and overlap the drum's trigger,
// whose near face is at 4.4.
TEST_F(ExplosivesTest, DrumGoesOffWhenAShotOrABlastEntersIt) {
    struct Case {
        std::vector<const char*> tags;  // volumes entering together
        bool blows;
    } cases[] = {
        {{"phit"}, true},    {{"phit2"}, true},       {{"phit3"}, true},
        {{"bom"}, true},     {{"phit", "bom"}, true},  // two in one step: still one blast
        {{"bathit"}, false}, {{"Player"}, false},     {{"ground"}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tags.front());
        fresh();
        GameObject& d = w().create("drum");
        d.set_position({0, 0, 5});
        d.add_collider().size = {1, 1.4f, 1};
        d.add<game::drum>();
        // A second volume on the same object, 0.1 larger on each side than the solid one, so that
        // a shot meets the trigger first.
        engine::Collider& trig = d.add_collider();
        trig.size = {1.2f, 1.6f, 1.2f};
        trig.set_trigger(true);
        engine::ObjRef ref = d.ref();
        run(2);
        std::vector<GameObject*> shots;
        for (const char* tag : k.tags)
            shots.push_back(&mover(tag, tag, {0, 0, 3}, {0.2f, 0.2f, 0.2f}, true));
        run(2);
        EXPECT_TRUE(ref);  // still short of it
        for (GameObject* s : shots) s->set_position({0, 0, 4.5f});
        run(3);
        EXPECT_EQ(count("Bom1"), k.blows ? 1u : 0u);
        EXPECT_EQ(!ref, k.blows);
        if (k.blows) {
            EXPECT_NEAR(w().find("Bom1")->position().z, 5, 1e-5f);
        }
    }
}

// The runner's front starts at 3.5 and the prop's near face is at 5, so at 5 units a second they
// meet after 0.3 s, about 15 of the 40 frames.
TEST_F(ExplosivesTest, PropBurstsOnlyWhenTheLivingPlayerRunsIntoIt) {
    for (const char* who : {"Player", "Dead", "enemy"}) {
        SCOPED_TRACE(who);
        fresh();
        GameObject& shelf = w().create("shelf");
        shelf.set_position({0, 0, 5});
        GameObject& prop = w().create("prop", &shelf);
        prop.set_local_position({0, 0, 0.5f});
        prop.add_collider().size = {1, 1, 1};
        prop.add<game::destroy_object>();
        engine::ObjRef ref = prop.ref();
        GameObject& runner = w().create(who);
        runner.set_tag("Player");  // the name decides, not the tag
        runner.set_position({0, 0, 3});
        runner.add_body().set_gravity(false);
        runner.add_collider().size = {1, 1, 1};
        runner.body()->set_velocity({0, 0, 5});
        run(40);
        const bool burst = std::string(who) == "Player";
        EXPECT_EQ(!ref, burst);
        EXPECT_EQ(count("blast"), burst ? 1u : 0u);
        if (burst) {
            // The prop sits 0.5 along from a shelf at z = 5, so 5.5 shows that the blast takes the
            // prop's world position and not its local one.
            EXPECT_NEAR(w().find("blast")->position().z, 5.5f, 1e-5f);
        }
        EXPECT_EQ(count("shelf"), 1u);  // only the prop goes
    }
}

// At 0.2 s a frame, three held frames make 0.6, the first sum above half a second. The timer then
// starts again from zero: carrying the spare 0.1 over would bring a shot on frame 8. Frames
// without the key neither add time nor clear it, so two held frames, a gap and a third fire on
// frame 6.
TEST_F(ExplosivesTest, EmitterFiresEveryHalfSecondOfHeldSpaceWhileTheLevelIsLive) {
    struct Case {
        const char* what;
        bool pause, re_chance, started;
        const char* held;  // per frame: 'x' held
        std::vector<int> shots;
    } cases[] = {
        {"held", false, false, true, "xxxxxxxxx", {3, 6, 9}},
        {"paused", true, false, true, "xxxxxxxxx", {3, 6, 9}},
        {"second chance", false, true, true, "xxxxxxxxx", {3, 6, 9}},
        {"not started", false, false, false, "xxxxxxxxx", {}},
        {"released keeps time", false, false, true, "xx...x..x", {6}},
        {"not held", false, false, true, ".........", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        gameOn::gamePause = k.pause;
        gameOn::re_chance = k.re_chance;
        gameOn::gameStart = k.started;
        GameObject& gun = w().create("gun");
        gun.set_position({1, 2, 3});
        gun.add<game::eshoot1>().bullet = w().load_prefab("Prefab/shot");
        std::vector<int> shots;
        // The held string sets the length of the run, one frame per character up to its
        // terminating null.
        for (int f = 1; k.held[f - 1]; ++f) {
            w().input().set_key(engine::Key::Space, k.held[f - 1] == 'x');
            const std::size_t before = count("shot");
            w().frame(0.2f);
            if (count("shot") > before) shots.push_back(f);
        }
        EXPECT_EQ(shots, k.shots);
        if (GameObject* s = w().find("shot")) {
            EXPECT_EQ(s->position(), vec3(1, 2, 3));
        }
    }
}

// The scene data gives the hand bomb speed 3 and turns the rocket's move off, yet both must start
// with their own values, 10 and true. After five steps, 0.1 s, that puts them at z = 1 and z = 2.
TEST_F(ExplosivesTest, BothBombsLoadByTheirModuleNamesAndStartAsTheirCodeSays) {
    content->add_scene(
        "s", {{"objects",
               {{{"name", "hand"},
                 {"position", {0, 50, 0}},
                 {"body", {{"gravity", false}}},
                 {"components", {{{"type", "boom"}, {"fields", {{"speed", 3}, {"move", true}}}}}}},
                {{"name", "rocket"},
                 {"position", {10, 50, 0}},
                 {"components", {{{"type", "second.boom"}, {"fields", {{"move", false}}}}}}}}}});
    w().load_scene_now("s");
    run(5);
    GameObject* hand = w().find("hand");
    GameObject* rocket = w().find("rocket");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(hand->get<game::boom>()->speed, 10);
    EXPECT_NEAR(hand->position().z, 10 * 5 * kStep, 1e-4f);
    EXPECT_TRUE(rocket->get<game::second::boom>()->move);
    EXPECT_NEAR(rocket->position().z, 20 * 5 * kStep, 1e-4f);
}
