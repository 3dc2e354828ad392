#pragma once
#include "support/play_state.h"
#include "support/world_test.h"
// Small worlds for the hazard tests: one physics step per frame by default, plain countable
// stand-ins for every template these components spawn, and blocks and bodies built in one call.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace hazardtest {

using engine::GameObject;
using engine::vec3;
using game::gameOn;

constexpr float kStep = 0.02f;
inline const engine::quat kNoTurn{1, 0, 0, 0};

inline void running_play() {
    testsupport::start_play();
}

struct HazardTest : testsupport::WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        running_play();
        // Stand-ins named as their paths end, so counts tell them apart.
        for (const char* p : {"Prefab/Bom1", "pref/Bom", "prefs/blast", "Prefab/doorsound",
                              "Prefab/Spark", "Prefab/shot"}) {
            const std::string path = p;
            content->add_resource(path, {{"name", path.substr(path.rfind('/') + 1)}});
        }
    }
    void fresh() { world_.reset(); }
    std::size_t count(const char* name) { return w().count(name); }

    // A static box: ground, wall, or anything tagged.
    GameObject& block(const std::string& name, const std::string& tag, vec3 at, vec3 size,
                      bool trigger = false) {
        GameObject& o = w().create(name);
        o.set_tag(tag);
        o.set_position(at);
        engine::Collider& c = o.add_collider();
        c.size = size;
        c.set_trigger(trigger);
        return o;
    }
    // A body moved by code carrying one box volume.
    GameObject& mover(const std::string& name, const std::string& tag, vec3 at, vec3 size,
                      bool trigger) {
        GameObject& o = block(name, tag, at, size, trigger);
        engine::Body& b = o.add_body();
        b.set_gravity(false);
        b.set_kinematic(true);
        return o;
    }
};

}  // namespace hazardtest
