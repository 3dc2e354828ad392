#pragma once
// A test scene "t" in a small build list with the scenes the menus request, and the two button
// clips, so scene requests by name and by build index land somewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace mtest {

using nlohmann::json;

inline json with_component(json obj, const std::string& type, json fields = json::object()) {
    obj["components"].push_back({{"type", type}, {"fields", fields}});
    return obj;
}

struct MenuTest : ::testing::Test {
    std::shared_ptr<engine::Content> content;
    std::unique_ptr<engine::World> w;

    void SetUp() override {
        engine::Registry::instance().reset_statics();
        content = std::make_shared<engine::Content>();
        content->project().scenes = {"Home", "Levels", "movie_1", "1", "2", "3", "t"};
        for (const char* s : {"Home", "Levels", "movie_1", "1", "2", "3"})
            content->add_scene(s, {{"objects", json::array()}});
        content->add_clip("sound/button", 0.1f);
        content->add_clip("sound/button2", 0.1f);
        w = std::make_unique<engine::World>(content);
    }

    void load(json objects) {
        content->add_scene("t", {{"objects", objects}});
        w->load_scene_now("t");
    }
    engine::GameObject* named(const std::string& name) const {
        for (auto& o : w->objects())
            if (o->name() == name && !o->removed()) return o.get();
        return nullptr;
    }
    void frame() { w->frame(1.0f / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A finger on the object for one frame, then lifted in the next.
    void tap(engine::GameObject* obj) {
        w->press(obj);
        frame();
        w->release();
        frame();
    }
    const std::string& scene() const { return w->scene_name(); }
};

}  // namespace mtest
