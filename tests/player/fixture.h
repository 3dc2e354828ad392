#pragma once
#include "support/play_state.h"
#include "support/world_test.h"
// Small worlds for the soldier and camera tests: the game state in running play, a soldier built in
// code with its guide objects, and a stick point the test places by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"
#include "game/combat/selectgun.h"
#include "game/combat/shooton.h"
#include "game/gamestate/gameOn.h"
#include "game/player/sold.h"

namespace playertest {

using engine::GameObject;
using engine::vec3;

constexpr float kStep = 0.02f;      // one physics step a frame
constexpr float kExact = 0.03125f;  // 1/32 s: timers add up without rounding

inline void running_play() {
    using game::gameOn;
    testsupport::start_play();
    gameOn::gameOver = false;
    gameOn::life = 1;
    gameOn::hurt_tim = 5;
}

struct Soldier {
    GameObject* root = nullptr;
    GameObject* body = nullptr;  // player_in
    GameObject *lookB = nullptr, *loktoA = nullptr, *C = nullptr, *A = nullptr, *B = nullptr;
    game::sold* s = nullptr;

    engine::Animator& anim() const { return *root->animator(); }
    int pos() const { return anim().get_int("pos"); }
};

// Flat ground whose top is half a unit below the origin, inside the soldier's ground ray.
inline GameObject& ground(engine::World& w) {
    GameObject& g = w.create("ground");
    g.set_tag("ground");
    g.set_position({0, -1, 0});
    g.add_collider().size = vec3(400, 1, 400);
    return g;
}

// A soldier at the origin facing +Z, floating over the ground (no gravity, no volume), guides
// under it as a template would have them.
inline Soldier make_soldier(engine::World& w, vec3 at = vec3(0), bool with_ground = true) {
    if (with_ground) ground(w);
    Soldier r;
    r.root = &w.create("Player");
    r.root->set_tag("Player");
    r.root->set_position(at);
    r.root->add_body().set_gravity(false);
    r.root->body()->set_freeze_rotation({true, true, true});
    r.root->add_animator();
    r.body = &w.create("body", r.root);
    r.lookB = &w.create("lookB", r.root);
    r.loktoA = &w.create("loktoA", r.root);
    r.C = &w.create("C", r.root);
    r.A = &w.create("A", r.C);
    r.A->set_local_position({0, 0, 5});
    r.B = &w.create("B", r.C);
    r.B->set_local_position({0, 0, 10});
    game::sold& s = r.root->add<game::sold>();
    s.ani = engine::AnimatorRef(r.root->ref());
    s.lookB = r.lookB->ref();
    s.player_in = r.body->ref();
    s.loktoA = r.loktoA->ref();
    s.A = r.A->ref();
    s.B = r.B->ref();
    s.C = r.C->ref();
    r.s = &s;
    return r;
}

struct PlayerTest : testsupport::WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        running_play();
        content->add_resource("Prefab/pblood", {{"name", "pblood"}});
    }
};

}  // namespace playertest
