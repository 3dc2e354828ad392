/*
 * Builds a small level in memory and drives it frame by frame, so that tests can press, wait and
 * ask what is on show. SetUp resets the static game state and makes the world; load then puts the
 * level into it and bind finds the panels, the manager and the controls by name. The queries read
 * those references, so load has to come before them. After a further scene load bind must run
 * again, because the references were taken from the earlier objects.
 */
#pragma once
// A level scene "t" with a gameOn, its seven panels and the control panel, in a small build list
// ("Home", "Levels", "t") so scene requests by name and by build index land somewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace gstest {

using game::gameOn;
using nlohmann::json;

inline json component_obj(const std::string& name, const std::string& type,
                          json fields = json::object()) {
    // The extra pair of braces makes "components" an array holding one object.
    return {{"name", name}, {"components", {{{"type", type}, {"fields", fields}}}}};
}

inline json level_scene(json before = json::array(), json after = json::array()) {
    // Each panel has two names: "#p3" refers to the object with id "p3", while bind looks for the
    // name "panel3". Changing one scheme leaves the other intact, but the position in this array
    // must stay the panel's number.
    json panels = json::array();
    for (int i = 0; i < 7; ++i) panels.push_back("#p" + std::to_string(i));
    json objects = before;
    json gm =
        component_obj("GameManager", "gameOn", {{"panels", panels}, {"control_Screen", "#ctrl"}});
    gm["id"] = "gm";
    // The manager comes ahead of its panels and controls, so its references point at objects
    // listed after it.
    objects.push_back(gm);
    for (int i = 0; i < 7; ++i)
        objects.push_back({{"id", "p" + std::to_string(i)}, {"name", "panel" + std::to_string(i)}});
    objects.push_back({{"id", "ctrl"}, {"name", "controls"}, {"ui", json::object()}});
    // Added one at a time, since pushing `after` whole would nest an array inside the list.
    for (auto& o : after) objects.push_back(o);
    return {{"objects", objects}};
}

struct LevelTest : ::testing::Test {
    std::shared_ptr<engine::Content> content = std::make_shared<engine::Content>();
    std::unique_ptr<engine::World> w;
    std::vector<engine::ObjRef> panels;
    engine::ObjRef gm, ctrl;

    void SetUp() override {
        engine::Registry::instance().reset_statics();
        content->project().scenes = {"Home", "Levels", "t"};
        content->add_scene("Home", {{"objects", json::array()}});
        content->add_scene("Levels", {{"objects", json::array()}});
        // This content starts out empty, so the button's clip has to be declared for its sound to
        // be found.
        content->add_clip("sound/button", 0.1f);
        w = std::make_unique<engine::World>(content);
    }

    // Loads "t" (objects in `before` are created ahead of the gameOn, `after` behind it).
    void load(json before = json::array(), json after = json::array()) {
        content->add_scene("t", level_scene(before, after));
        w->load_scene_now("t");
        bind();
    }
    void bind() {
        // Emptied first, so a panel absent from the current scene becomes an empty reference and
        // not one left from before.
        panels.assign(7, engine::ObjRef());
        for (auto& o : w->objects()) {
            for (int i = 0; i < 7; ++i)
                if (o->name() == "panel" + std::to_string(i)) panels[i] = o->ref();
            if (o->name() == "GameManager") gm = o->ref();
            if (o->name() == "controls") ctrl = o->ref();
        }
    }
    engine::GameObject* named(const std::string& name) {
        // Removed objects can still be in the list and are skipped.
        for (auto& o : w->objects())
            if (o->name() == name && !o->removed()) return o.get();
        return nullptr;
    }

    // The one panel shown; -1 when none or several are. Panel 5 must never show.
    int shown() const {
        int found = -1, count = 0;
        for (int i = 0; i < static_cast<int>(panels.size()); ++i)
            if (panels[i] && panels[i]->active()) found = i, ++count;
        return count == 1 ? found : -1;
    }
    bool controls_in_view() const { return ctrl->local_position() == engine::vec3(0, 0, 0); }
    // The controls are hidden by moving them 1000 up, so their active flag tells nothing about
    // whether they are in view.
    bool controls_out_of_view() const { return ctrl->local_position() == engine::vec3(0, 1000, 0); }
    int sound_plays() const { return gm && gm->audio() ? gm->audio()->plays() : 0; }
    float time_scale() const { return w->time().time_scale; }

    // Checks panel 5 after each step. The other helpers advance through here, and a test that
    // calls w->frame itself goes without the check.
    void frame() {
        w->frame(1.0f / 60);
        if (panels.size() == 7 && panels[5]) {
            EXPECT_FALSE(panels[5]->active()) << "panel 5 shown in frame " << w->time().frame;
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    void call(const char* op) { ASSERT_TRUE(w->call(*gm, "gameOn", op)) << op; }
    // Level start, then started by the start button: play shows.
    void start_playing() {
        // The manager gets one frame with the level not yet started, so that the flag set next is
        // a change it can react to.
        frame();
        gameOn::gameStart = true;
        frames(2);
        ASSERT_EQ(shown(), 3);
    }
    void escape(bool held) { w->input().set_key(engine::Key::Escape, held); }
};

}  // namespace gstest
