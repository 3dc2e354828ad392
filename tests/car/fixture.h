#pragma once
#include "support/play_state.h"
#include "support/world_test.h"
// Small worlds for the car tests: the game state in running play, a car built in code over flat
// ground, and stand-ins for the effects it spawns so they can be counted.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/player/plyer_car.h"

namespace cartest {

using engine::GameObject;
using engine::vec3;
using game::gameOn;

constexpr float kStep = 0.02f;      // one physics step a frame
constexpr float kExact = 0.03125f;  // 1/32 s: 5 × dt is exact, so speeds add up without rounding

inline void running_play() {
    testsupport::start_play();
    gameOn::gameOver = false;
    gameOn::life = 1;
    gameOn::hurt_tim = 5;
}

inline float yaw(const GameObject& o) {
    const float y = o.euler().y;
    return y > 180 ? y - 360 : y;
}

struct CarTest : testsupport::WorldTest {
    GameObject* car_obj = nullptr;
    game::plyer_car* car = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        running_play();
        frame_dt = kExact;
        // Effects that stay, so a test can count them.
        for (const char* name : {"smoke", "blast2", "Bom1"})
            content->add_resource(std::string("Prefab/") + name, {{"name", name}});
        content->add_resource("Prefab/cars/engin", {{"name", "engin"}});
    }
    void fresh() {
        world_.reset();
        car_obj = nullptr;
        car = nullptr;
        engine::Registry::instance().reset_statics();
        running_play();
    }

    // A static volume by its centre and full size.
    GameObject& box(const char* tag, vec3 centre, vec3 size, bool trigger = false) {
        GameObject& o = w().create(tag);
        o.set_tag(tag);
        o.set_position(centre);
        engine::Collider& c = o.add_collider();
        c.size = size;
        c.set_trigger(trigger);
        return o;
    }
    // Flat ground whose top is half a unit below the car's centre, inside its 0.7 ground ray.
    GameObject& ground(const char* tag = "ground") { return box(tag, {0, -1, 0}, {400, 1, 400}); }

    // A car at the origin facing +Z, its box volume ending 1.8 ahead and behind; no gravity, so
    // only the component moves it vertically.
    game::plyer_car& make_car(bool with_ground = true) {
        if (with_ground) ground();
        car_obj = &w().create("car");
        car_obj->set_tag("Player");
        engine::Body& body = car_obj->add_body();
        body.set_gravity(false);
        body.set_freeze_rotation({true, true, true});
        car_obj->add_collider().size = vec3(1.8f, 0.8f, 3.6f);
        car = &car_obj->add<game::plyer_car>();
        return *car;
    }
    engine::Body& body() { return *car_obj->body(); }

    // Finger on the left half, the right half, or lifted.
    void pedal(int dir) {
        const engine::vec2 size = input().screen_size();
        if (dir == 0)
            input().set_pointer(false, {size.x / 4, size.y / 2});
        else
            input().set_pointer(true, {dir > 0 ? size.x / 4 : size.x * 3 / 4, size.y / 2});
    }
};

}  // namespace cartest
