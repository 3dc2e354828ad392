// The second-chance countdown text.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/ads/huds_ads.h"
#include "game/gamestate/gameOn.h"

using engine::World;
using nlohmann::json;

namespace {

// The hurt_tim countdown is a static of gameOn, so the test can set it without a game state in the
// world. The component reads it during a frame, so each case sets the value and then runs one
// frame before looking at the label.
TEST(HudsAds, ShowsTheNextWholeSecondUp) {
    struct Case {
        float left;
        const char* text;
    };
    // The time is rounded up and held at zero: 4.2 shows 5, the next float above 1 already shows
    // 2, and a countdown that has run just past its end shows 0 with no minus sign.
    const Case cases[] = {{5, "5"},          {4.2f, "5"}, {0.3f, "1"},
                          {1.0000001f, "2"}, {0, "0"},    {-0.016f, "0"}};
    engine::Registry::instance().reset_statics();
    World w;
    engine::GameObject& label = w.create("countdown");
    label.add_text3d();
    w.create("hud").add<game::huds_ads>().txt = {label.ref()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        game::gameOn::hurt_tim = c.left;
        w.frame(1.0f / 60);
        EXPECT_EQ(label.text3d()->text, c.text);
    }
}

TEST(HudsAds, ContentMustGiveTheText) {
    // A missing list and an empty one are refused alike, while the scene loads and before a frame
    // runs.
    for (const json& fields : {json::object(), json{{"txt", json::array()}}}) {
        SCOPED_TRACE(fields.dump());
        auto content = std::make_shared<engine::Content>();
        content->add_scene(
            "bad",
            {{"objects",
              json::array(
                  {{{"name", "hud"},
                    {"components", json::array({{{"type", "huds_ads"}, {"fields", fields}}})}}})}});
        World w(content);
        EXPECT_THROW(w.load_scene_now("bad"), engine::ContentError);
    }
}

}  // namespace
