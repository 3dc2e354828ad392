#pragma once
#include "support/play_state.h"
#include "support/world_test.h"
// Small worlds for the zombie tests: the game state set to running play, a zombie rig built in code
// with every marker object it needs, and tagged volumes to touch it with.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"
#include "game/combat/selectgun.h"
#include "game/enemies/zombie.h"
#include "game/gamestate/gameOn.h"

namespace enemytest {

using engine::GameObject;
using engine::vec3;

constexpr float kStep = 0.02f;  // one physics step a frame

// Every game-state field these components read, as a level in running play leaves it.
inline void running_play() {
    using game::gameOn;
    testsupport::start_play();
    gameOn::gameOver = false;
    gameOn::gameWin = false;
    gameOn::carmode = false;
    gameOn::gun_unlock = 1;
    gameOn::coins = 0;
    gameOn::people_save = 0;
    gameOn::people_lim = 2;
}

struct Rig {
    GameObject* root = nullptr;
    GameObject* bar = nullptr;
    GameObject* hurt = nullptr;
    GameObject* path = nullptr;
    GameObject* gro = nullptr;
    GameObject* look = nullptr;
    GameObject* hit = nullptr;
    GameObject* map = nullptr;
    game::zombie* z = nullptr;
    engine::ObjRef ref;  // null once the zombie is removed

    float health() const { return bar->local_scale().x; }
    int pos() const { return root->animator()->get_int("pos"); }
    bool gone() const { return !ref; }
};

// A zombie facing +Z at `at`, on no physics volume of its own (the markers are what it reads).
template <class C>
Rig make_zombie(engine::World& w, vec3 at) {
    Rig r;
    r.root = &w.create("zombie");
    r.root->set_position(at);
    engine::Body& b = r.root->add_body();
    b.set_gravity(false);
    b.set_freeze_rotation({true, true, true});
    r.root->add_animator();
    r.bar = &w.create("lifebar", r.root);
    r.hurt = &w.create("hurt", r.root);
    r.path = &w.create("path", r.root);
    r.gro = &w.create("grotrue", r.root);
    r.look = &w.create("look", r.root);
    r.look->set_local_position({0, 1.5f, 0});
    r.hit = &w.create("hitvol", r.root);
    r.map = &w.create("map", r.root);
    C& c = r.root->add<C>();
    c.lifebar = r.bar->ref();
    c.hurton = r.hurt->ref();
    c.ray_d = r.path->ref();
    c.gro_obj = r.gro->ref();
    c.lookA = r.look->ref();
    c.hitname = r.hit->ref();
    c.map = r.map->ref();
    c.ani = engine::AnimatorRef(r.root->ref());
    r.z = &c;
    r.ref = r.root->ref();
    return r;
}

// An object carrying one volume with this tag, for handing to contact handlers.
inline engine::Collider& tagged(engine::World& w, const std::string& tag, vec3 at = vec3(0)) {
    GameObject& o = w.create(tag);
    o.set_tag(tag);
    o.set_position(at);
    engine::Collider& c = o.add_collider();
    c.set_trigger(true);
    return c;
}

struct EnemyTest : testsupport::WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        running_play();
        content->add_resource("Prefab/eblood", {{"name", "eblood"}});
        for (int n = 1; n <= 5; ++n) {
            const std::string name = "gg" + std::to_string(n);
            content->add_resource("Prefab/" + name, {{"name", name}});
        }
    }
    GameObject& player(vec3 at) {
        GameObject& p = w().create("Player");
        p.set_tag("Player");
        p.set_position(at);
        return p;
    }
};

}  // namespace enemytest
