/*
 * Scene owns a world and builds objects into it by name; run() then advances it frame by frame.
 * Contacts reach a Recorder through the component callbacks, and each becomes a Heard entry
 * stamped with the world's frame number, which tests query afterwards by kind and name. A Recorder
 * hears only what happens after ears() has attached it, so attach it before the run of interest.
 */
#pragma once
// Small worlds for the physics tests: one physics step per frame, volumes built in one call, and a
// component that writes down every contact it hears about.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace phystest {

using engine::GameObject;
using engine::vec3;

// Serves as both the fixed step and the frame length; the two must stay equal for each frame to
// hold one step.
constexpr float kStep = 0.02f;

// Names are copied as strings, so an entry stays readable after the objects it tells of are
// destroyed.
struct Heard {
    std::int64_t frame;
    std::string what;   // "trigger_enter", "collision_stay", ...
    std::string other;  // the other volume's object
    std::string from;   // collisions: the Collision's object (the other body's, if it has one)
    // Stays zero for triggers.
    vec3 normal{0};
};

class Recorder : public engine::Component {
public:
    std::vector<Heard> heard;

    // An empty `other` counts contacts with anyone.
    int count(const std::string& what, const std::string& other = "") const {
        int n = 0;
        for (auto& h : heard)
            if (h.what == what && (other.empty() || h.other == other)) ++n;
        return n;
    }
    // Unlike count(), an empty `other` is no wildcard here. A frame appears once per matching
    // entry, so two contacts in one frame list it twice.
    std::vector<std::int64_t> frames(const std::string& what, const std::string& other) const {
        std::vector<std::int64_t> f;
        for (auto& h : heard)
            if (h.what == what && h.other == other) f.push_back(h.frame);
        return f;
    }

    void on_trigger_enter(engine::Collider& o) override { note("trigger_enter", o); }
    void on_trigger_stay(engine::Collider& o) override { note("trigger_stay", o); }
    void on_trigger_exit(engine::Collider& o) override { note("trigger_exit", o); }
    void on_collision_enter(const engine::Collision& c) override { note("collision_enter", c); }
    void on_collision_stay(const engine::Collision& c) override { note("collision_stay", c); }
    void on_collision_exit(const engine::Collision& c) override { note("collision_exit", c); }

private:
    void note(const char* what, engine::Collider& o) {
        heard.push_back({world().time().frame, what, o.object().name(), "", vec3(0)});
    }
    void note(const char* what, const engine::Collision& c) {
        heard.push_back({world().time().frame, what, c.collider->object().name(),
                         c.object ? c.object->name() : "", c.normal});
    }
};

class Scene {
public:
    engine::World world;

    Scene() { world.set_fixed_step(kStep); }

    // Frames are numbered from 1; `before` runs ahead of each with its number.
    void run(int frames, const std::function<void(int)>& before = {}) {
        for (int i = 0; i < frames; ++i) {
            // The world's counter still holds the last finished frame, hence the + 1; numbering
            // carries on across calls, so run(3) then run(2) passes 1 to 3, then 4 and 5.
            if (before) before(static_cast<int>(world.time().frame) + 1);
            world.frame(kStep);
        }
    }

    // `pos` is local under a parent, otherwise in world space. Reusing a name makes get() find the
    // newer object; the older one stays in the world.
    GameObject& make(const std::string& name, vec3 pos, GameObject* parent = nullptr) {
        auto& o = world.create(name, parent);
        if (parent)
            o.set_local_position(pos);
        else
            o.set_position(pos);
        named_[name] = o.ref();
        return o;
    }
    // The name must have been made here, or at() throws, and its object must still exist.
    GameObject& get(const std::string& name) { return *named_.at(name).get(); }
    // Weak, so objects removed by a script read null.
    const std::map<std::string, engine::ObjRef>& named() const { return named_; }
    // Attaches a Recorder on the first call and returns the same one afterwards.
    Recorder& ears(const std::string& name) {
        auto* r = get(name).get<Recorder>();
        return r ? *r : get(name).add<Recorder>();
    }

    engine::Collider& box(GameObject& o, vec3 size, bool trigger = false) {
        auto& c = o.add_collider();
        c.shape = engine::Shape::Box;
        c.size = size;
        c.set_trigger(trigger);
        return c;
    }
    engine::Collider& sphere(GameObject& o, float radius, bool trigger = false) {
        auto& c = o.add_collider();
        c.shape = engine::Shape::Sphere;
        c.radius = radius;
        c.set_trigger(trigger);
        return c;
    }
    engine::Body& body(GameObject& o, bool gravity = true, bool kinematic = false) {
        auto& b = o.add_body();
        b.set_gravity(gravity);
        b.set_kinematic(kinematic);
        return b;
    }
    // A wide static floor with its top at `top`.
    GameObject& floor(float top, const std::string& name = "floor") {
        // The box is 1 thick, so its centre lies half a unit under `top`: top 0 spans y -1 to 0.
        auto& f = make(name, vec3(0, top - 0.5f, 0));
        box(f, vec3(40, 1, 40));
        return f;
    }

private:
    std::map<std::string, engine::ObjRef> named_;
};

// GoogleTest builds a new fixture for each test, so every TEST_F starts with an empty world.
class PhysicsTest : public ::testing::Test, public Scene {};

}  // namespace phystest
