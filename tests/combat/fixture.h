#pragma once
// Small worlds for the weapon tests: templates that are easy to count, a firing rig built in code,
// and the game state as a fresh level leaves it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"
#include "game/combat/e_hit.h"
#include "game/combat/selectgun.h"
#include "game/combat/shooton.h"
#include "game/gamestate/gameOn.h"

namespace combattest {

using engine::GameObject;
using engine::vec3;
using game::gameOn;
using game::selectgun;
using game::shooton;

constexpr float kFrame = 1.0f / 60;

// Ammunition as a level start leaves it.
inline void level_start_counts() {
    gameOn::pistol_limit = 20;
    gameOn::rifel_limit = 100;
    gameOn::shot_limit = 10;
    gameOn::bom_limit = 3;
    gameOn::life = 1;
}

struct CombatTest : ::testing::Test {
    std::shared_ptr<engine::Content> content = std::make_shared<engine::Content>();
    std::unique_ptr<engine::World> world_;

    void SetUp() override {
        engine::Registry::instance().reset_statics();
        level_start_counts();
        // One plainly named template per thing a shot or a pick-up spawns, so counts tell them
        // apart.
        for (const char* n : {"pshot", "pimpact", "rshot", "rimpact", "sshot", "simpact", "bomb"})
            content->add_resource(std::string("Prefab/") + n, {{"name", n}});
        for (const char* n : {"g1", "g2", "g3", "g4", "g5", "reload_sound"})
            content->add_resource(std::string("Prefab/") + n, {{"name", n}});
    }
    engine::World& w() {
        if (!world_) world_ = std::make_unique<engine::World>(content);
        return *world_;
    }
    std::size_t count(const char* name) { return w().count(name); }
};

// A soldier-like object carrying an animator and `shooton`, with its four muzzle points and an
// aim marker named "Target" at (0, 0, 10); the templates are the fixture's countable ones unless
// the test sets its own.
struct FireRig {
    GameObject* soldier;
    GameObject* marker;
    shooton* s;
    int pos() const { return soldier->animator()->get_int("pos"); }
    void set_pos(int v) { soldier->animator()->set_int("pos", v); }
    // Calls an operation as an animation event does: by name.
    void call(const char* op) { ASSERT_EQ(engine::call_operation(*soldier, op), 1) << op; }
};

inline FireRig make_fire_rig(engine::World& w, bool test_templates = true) {
    FireRig r;
    r.soldier = &w.create("soldier");
    r.soldier->add_animator();
    r.marker = &w.create("Target", r.soldier);
    r.marker->set_local_position({0, 0, 10});
    shooton& s = r.soldier->add<shooton>();
    const char* points[] = {"posA", "posB", "posC", "posD"};
    engine::ObjRef* fields[] = {&s.posA, &s.posB, &s.posC, &s.posD};
    for (int i = 0; i < 4; ++i) {
        GameObject& p = w.create(points[i], r.soldier);
        p.set_local_position({0.1f * i, 1, 0.5f});
        *fields[i] = p.ref();
    }
    s.ani = r.soldier->ref();
    s.target = r.marker->ref();
    r.s = &s;
    if (!test_templates) return r;
    s.pistolbullet = w.load_prefab("Prefab/pshot");
    s.pistolbulletA = w.load_prefab("Prefab/pimpact");
    s.rifelbullet = w.load_prefab("Prefab/rshot");
    s.rifelbulletA = w.load_prefab("Prefab/rimpact");
    s.shotgunbullet = w.load_prefab("Prefab/sshot");
    s.shotgunbulletA = w.load_prefab("Prefab/simpact");
    s.bom = w.load_prefab("Prefab/bomb");
    return r;
}

// An enemy at `at` as the zombie templates build one: a solid capsule, and inside it a hit
// capsule on layer 2 whose e_hit lowers `bar`.
struct Enemy {
    GameObject* root;
    GameObject* bar;
};
inline Enemy make_enemy(engine::World& w, vec3 at) {
    Enemy e;
    e.root = &w.create("enemy");
    e.root->set_position(at);
    e.root->add_body().set_gravity(false);
    engine::Collider& solid = e.root->add_collider();
    solid.shape = engine::Shape::Capsule;
    solid.radius = 0.4f;
    solid.height = 1.8f;
    GameObject& hit = w.create("enemyhit", e.root);
    hit.set_layer(2);
    engine::Collider& v = hit.add_collider();
    v.shape = engine::Shape::Capsule;
    v.radius = 0.38f;
    v.height = 1.8f;
    v.set_trigger(true);
    e.bar = &w.create("lifebar", e.root);
    auto& h = hit.add<game::e_hit>();
    h.lifebar = e.bar->ref();
    h.hurtbar = w.create("hurt", e.root).ref();
    h.Player = e.root->ref();
    return e;
}

}  // namespace combattest
