// Enemy damage: the health bar arithmetic in 32-bit floats, what a hit does besides, bullets that
// hurt once, the knife per physics step, and the two zombie classes' own hit tables.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "game/combat/e_hit.h"
#include "game/combat/e_hit1.h"
#include "game/enemies/enemy_2.h"
#include "game/enemies/enemy_fat.h"

using namespace enemytest;
using engine::World;

namespace {

// An enemy volume with a damage component wired to its own bar, marker and pushed body.
template <class C>
struct HitRig {
    // Carries the trigger collider and the component under test.
    GameObject* vol;
    // Its x scale is the health: 1 is full, 0 or less is dead.
    GameObject* bar;
    // A hit that counts sets its x scale to 0.
    GameObject* hurt;
    // Takes the push, apart from the volume, so that its velocity shows the push alone.
    GameObject* pushed;
    C* c;
};

// The rig points at objects the world owns, so it must not outlive w. The bar's scale is left to
// each test, which sets the health it needs before the first hit.
template <class C>
HitRig<C> make_hit(World& w, vec3 at = vec3(0)) {
    HitRig<C> r;
    r.vol = &w.create("vol");
    r.vol->set_position(at);
    engine::Collider& v = r.vol->add_collider();
    v.set_trigger(true);
    r.bar = &w.create("bar");
    r.hurt = &w.create("hurt");
    r.pushed = &w.create("pushed");
    r.pushed->set_position(at);
    r.pushed->add_body().set_gravity(false);
    // The type of r depends on C, so the template keyword is needed for add<C> to parse as a
    // template call.
    r.c = &r.vol->template add<C>();
    r.c->lifebar = r.bar->ref();
    r.c->hurtbar = r.hurt->ref();
    // Despite its name, this field takes the body that a hit pushes back.
    r.c->Player = r.pushed->ref();
    return r;
}

struct DamageTest : EnemyTest {};

}  // namespace

TEST_F(DamageTest, HitAmountsAddUpInFloats) {
    struct Case {
        const char* tag;
        // What one phit3 or bom hit takes: at 0.25, three blasts leave 1 - 0.75 = 0.25. The phit
        // and phit2 rows take 0.1 and 0.2 although hit3 is 1.
        float hit3;
        int hits;
        float left;  // the bar after `hits` hits
        // Zero where the sums are exact in binary, as with quarters and whole bars. The 1e-12 rows
        // test the rounding residue itself, whose sign decides between dead and alive, so changing
        // the float type or the way hits are subtracted shows up here.
        float tol;
        bool dead;
    } cases[] = {
        {"phit", 1, 10, -7.4505806e-8f, 1e-12f, true},  // ten 0.1 hits overshoot a little
        {"phit2", 1, 5, 2.9802322e-8f, 1e-12f, false},  // five 0.2 hits leave a sliver...
        {"phit2", 1, 6, -0.2f, 1e-6f, true},            // ...and the sixth kills
        {"phit3", 1, 1, 0, 0, true},                    // exactly empty
        {"phit3", 1, 3, 0, 0, true},                    // later hits ignored
        {"bom", 0.25f, 3, 0.25f, 0, false},             // a blast at 0.25 a step...
        {"bom", 0.25f, 4, 0, 0, true},                  // ...kills in its fourth step
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tag) + " x" + std::to_string(k.hits));
        World w(content);
        auto r = make_hit<game::e_hit>(w);
        r.c->hit3 = k.hit3;
        engine::Collider& shot = tagged(w, k.tag);
        r.bar->set_local_scale({1, 1, 1});
        for (int i = 0; i < k.hits; ++i) {
            shot.set_enabled(true);  // a fresh projectile each time
            r.c->on_trigger_stay(shot);
        }
        EXPECT_NEAR(r.bar->local_scale().x, k.left, k.tol);
        // Exactly 0 counts as dead, as the phit3 rows need.
        EXPECT_EQ(r.bar->local_scale().x <= 0, k.dead);
        EXPECT_EQ(r.bar->local_scale().y, 1);
        EXPECT_EQ(r.bar->local_scale().z, 1);
    }
}

TEST_F(DamageTest, AHitSpawnsBloodPushesBackAndDropsTheHurtMarker) {
    World w(content);
    w.set_fixed_step(kStep);
    auto r = make_hit<game::e_hit>(w);
    r.bar->set_local_scale({1, 1, 1});
    // Placed 50 units below the rig, out of reach of its volume, so the direct call below is the
    // only hit.
    engine::Collider& shot = tagged(w, "phit2", {0, -50, 0});
    // The handler scales its push by dt, so a frame has to run before it is called.
    w.frame(kStep);  // dt is now one step
    r.c->on_trigger_stay(shot);
    EXPECT_EQ(w.count("eblood"), 1u);
    EXPECT_EQ(r.hurt->local_scale(), vec3(0, 1, 1));
    EXPECT_FALSE(shot.enabled());
    w.frame(kStep);  // the push is a force over the next step: 20000 x 0.02 backward, mass 1
    // The force is 20000 * 0.02 = 400; acting for 0.02 s on mass 1 it gives a speed of 8 toward
    // -Z.
    EXPECT_NEAR(r.pushed->body()->velocity().z, -20000 * kStep * kStep, 1e-3f);
}

TEST_F(DamageTest, ADeadEnemyOnlyShrinks) {
    struct Case {
        const char* tag;
        // At 0 a shot shrinks the dead volume to nothing; at 1 the volume keeps its size, as the
        // two phit rows show.
        int hit_pos;
        bool shrinks;
    } cases[] = {
        {"phit", 0, true},  {"phit3", 0, true},
        {"bom", 0, true},   {"bathit", 0, false},  // the knife never shrinks a volume
        {"phit", 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tag) + " hit_pos " + std::to_string(k.hit_pos));
        World w(content);
        auto r = make_hit<game::e_hit>(w);
        r.c->hit_pos = k.hit_pos;
        // Already below zero and not a round amount, so one more subtraction or a clamp to 0 would
        // be noticed.
        r.bar->set_local_scale({-0.05f, 1, 1});
        // Raised first, so that a hit wrongly dropping the marker would show.
        r.hurt->set_local_scale({1, 1, 1});
        engine::Collider& shot = tagged(w, k.tag);
        r.c->on_trigger_stay(shot);
        EXPECT_EQ(r.bar->local_scale().x, -0.05f);
        EXPECT_EQ(r.hurt->local_scale(), vec3(1));
        EXPECT_EQ(w.count("eblood"), 0u);
        EXPECT_TRUE(shot.enabled());  // left on for the next enemy
        EXPECT_EQ(r.vol->local_scale(), k.shrinks ? vec3(0) : vec3(1));
    }
}

TEST_F(DamageTest, KnifeTakesAHundredthEachStepAndNeverOnCollision) {
    World w(content);
    auto r = make_hit<game::e_hit>(w);
    r.bar->set_local_scale({1, 1, 1});
    engine::Collider& knife = tagged(w, "bathit");
    engine::Collision touch;
    touch.collider = &knife;
    touch.object = &knife.object();
    // Only the trigger path may cut with the knife. If a collision counted as well, one swing
    // could hurt twice.
    r.c->on_collision_enter(touch);
    EXPECT_EQ(r.bar->local_scale().x, 1);
    for (int step = 1; step <= 10; ++step) {
        // Raised again before each step, so the check sees this step's drop and not an earlier
        // one.
        r.hurt->set_local_scale({1, 1, 1});
        r.c->on_trigger_stay(knife);
        EXPECT_EQ(r.hurt->local_scale().x, 0) << "step " << step;
    }
    EXPECT_NEAR(r.bar->local_scale().x, 0.9f, 1e-5f);
    // The knife's collider stays on, unlike a bullet's, so every step inside is a new hit with its
    // own blood.
    EXPECT_EQ(w.count("eblood"), 10u);
    EXPECT_TRUE(knife.enabled());
    for (int step = 11; step <= 100; ++step) r.c->on_trigger_stay(knife);
    // Float rounding of the repeated 0.01 leaves a small positive rest, so the bar empties on step
    // 101.
    EXPECT_GT(r.bar->local_scale().x, 0);  // a hundred steps are not quite enough
    r.c->on_trigger_stay(knife);
    EXPECT_LE(r.bar->local_scale().x, 0);
}

TEST_F(DamageTest, OneHitOfAnyKindEmptiesThroughEHit1) {
    for (const char* tag : {"bathit", "phit", "phit2", "phit3", "bom"}) {
        SCOPED_TRACE(tag);
        World w(content);
        auto r = make_hit<game::e_hit1>(w);
        r.c->hit_pos = 1;
        r.bar->set_local_scale({1, 1, 1});
        engine::Collider& shot = tagged(w, tag);
        r.c->on_trigger_stay(shot);
        EXPECT_EQ(r.bar->local_scale(), vec3(0, 1, 1));
        // Switched on in case the first hit turned it off, so that the empty bar is what stops the
        // second one.
        shot.set_enabled(true);
        r.c->on_trigger_stay(shot);  // nothing more once empty
        EXPECT_EQ(w.count("eblood"), 1u);
    }
}

// Through the physics: a bullet flies through two enemy volumes three units apart.
TEST_F(DamageTest, ABulletHurtsTheFirstLivingEnemyOnly) {
    // Both runs fly the same path. A dead first enemy leaves the bullet on for the second, while a
    // living one uses it up.
    for (bool first_dead : {false, true}) {
        SCOPED_TRACE(first_dead ? "first enemy dead" : "both alive");
        World w(content);
        w.set_fixed_step(kStep);
        auto a = make_hit<game::e_hit>(w, {0, 0, 0});
        auto b = make_hit<game::e_hit>(w, {3, 0, 0});
        a.bar->set_local_scale({first_dead ? 0.0f : 1.0f, 1, 1});
        b.bar->set_local_scale({1, 1, 1});
        GameObject& bullet = w.create("bullet");
        bullet.set_tag("phit");
        bullet.set_position({-2, 0, 0});
        // Kinematic, so the bullet moves only by the translate calls below.
        bullet.add_body().set_kinematic(true);
        engine::Collider& v = bullet.add_collider();
        v.shape = engine::Shape::Sphere;
        v.radius = 0.1f;
        v.set_trigger(true);
        // Forty moves of 0.2 carry it from x = -2 to about 6, past both volumes. Each move equals
        // the sphere's diameter, so its path has no gaps.
        for (int i = 0; i < 40; ++i) {
            bullet.translate({0.2f, 0, 0}, engine::Space::World);
            w.frame(kStep);
        }
        // Makes sure the bullet got past the second enemy, so an untouched bar there cannot mean
        // that it stopped short.
        EXPECT_GT(bullet.position().x, 5.0f);
        if (first_dead) {
            EXPECT_EQ(a.bar->local_scale().x, 0);
            EXPECT_NEAR(b.bar->local_scale().x, 0.9f, 1e-6f);
        } else {
            // The bullet is inside for several steps yet takes 0.1 only once, because the first
            // hit turns its collider off.
            EXPECT_NEAR(a.bar->local_scale().x, 0.9f, 1e-6f);
            EXPECT_EQ(b.bar->local_scale().x, 1);
        }
        EXPECT_FALSE(v.enabled());
    }
}

// The controllers' own tables: how many hits of each kind a full zombie takes.
TEST_F(DamageTest, ZombieClassesDieAtTheirOwnCounts) {
    struct Case {
        bool fat;
        const char* tag;
        bool stay;  // per physics step inside, instead of per entry
        // The first hit that brings a full bar to 0 or below; the one before must leave some
        // health.
        int lethal;
    } cases[] = {
        {false, "phit", false, 10}, {false, "phit2", false, 10}, {false, "phit3", false, 2},
        {false, "bom", false, 1},   {true, "phit", false, 10},   {true, "phit2", false, 20},
        {true, "phit3", false, 6},  {true, "bom", true, 34},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.fat ? "enemy_fat " : "enemy_2 ") + k.tag);
        World w(content);
        Rig r = k.fat ? make_zombie<game::enemy_fat>(w, vec3(0))
                      : make_zombie<game::enemy_2>(w, vec3(0));
        r.bar->set_local_scale({1, 1, 1});
        engine::Collider& shot = tagged(w, k.tag);
        // Both classes are called through the zombie base pointer. The stay rows call the per-step
        // handler, which is how a blast hurts the fat one.
        auto hit = [&] { k.stay ? r.z->on_trigger_stay(shot) : r.z->on_trigger_enter(shot); };
        // Starts at 1, so this makes lethal - 1 hits and the next call is the deadly one.
        for (int i = 1; i < k.lethal; ++i) hit();
        EXPECT_GT(r.health(), 0) << "alive after " << k.lethal - 1;
        hit();
        EXPECT_LE(r.health(), 0) << "dead at " << k.lethal;
        // May lie below zero, so the extra hit is compared with this value and not with 0.
        const float left = r.health();
        const auto bloods = w.count("eblood");
        EXPECT_EQ(bloods, static_cast<std::size_t>(k.lethal));
        hit();
        EXPECT_EQ(r.health(), left);
        EXPECT_EQ(w.count("eblood"), bloods);
    }
}

TEST_F(DamageTest, ZombieHitsPushBackAndAimMarkShows) {
    struct Case {
        bool fat;
        const char* tag;
        bool dead;
        // The zombie faces +Z and is moved toward -Z by push * 0.02: 10 gives 0.2 units, 50 gives
        // a whole unit.
        float push;  // units back per second of step
        bool hurt;
    } cases[] = {
        {false, "phit", false, 10, true}, {false, "phit3", false, 2, true},
        {false, "bom", false, 50, false}, {false, "bom", true, 50, false},  // even dead
        {false, "phit", true, 0, false},  {true, "phit2", false, 5, true},
        {true, "bom", false, 15, false},  {true, "bom", true, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.fat ? "enemy_fat " : "enemy_2 ") + k.tag +
                     (k.dead ? " dead" : ""));
        World w(content);
        w.set_fixed_step(kStep);
        Rig r = k.fat ? make_zombie<game::enemy_fat>(w, vec3(0))
                      : make_zombie<game::enemy_2>(w, vec3(0));
        w.frame(kStep);
        // Set after the frame that supplies dt, so no update runs with an empty bar before the hit
        // arrives.
        r.bar->set_local_scale({k.dead ? 0.0f : 1.0f, 1, 1});
        r.hurt->set_local_scale({1, 1, 1});
        engine::Collider& shot = tagged(w, k.tag);
        r.z->on_trigger_enter(shot);
        // Read without another frame: the handler moves the position itself, where e_hit applies a
        // force that needs a step.
        EXPECT_NEAR(r.root->position().z, -k.push * kStep, 1e-6f);
        EXPECT_EQ(r.hurt->local_scale().x, k.hurt ? 0 : 1);
    }
    World w(content);
    Rig r = make_zombie<game::enemy_2>(w, vec3(0));
    w.frame(kStep);
    EXPECT_FALSE(r.map->active_self());
    engine::Collider& target = tagged(w, "Untagged");
    // The aim mark goes by the object's name; the tag here is plain "Untagged".
    target.object().set_name("Target");
    r.z->on_trigger_enter(target);
    EXPECT_TRUE(r.map->active_self());
    r.z->on_trigger_exit(target);
    EXPECT_FALSE(r.map->active_self());
}
