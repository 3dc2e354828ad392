// What the game's code asks of content: validation fails, naming file, object and component, for a
// scene name outside the build list or a template the code spawns that is missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"

using nlohmann::json;

namespace {

// A level's game state: seven panels and the control screen, as gameOn requires.
json game_state() {
    json panels = json::array(), objects = json::array();
    for (int i = 0; i < 7; ++i) {
        objects.push_back({{"id", "p" + std::to_string(i)}, {"name", "panel"}});
        panels.push_back("#p" + std::to_string(i));
    }
    objects.push_back(
        {{"id", "state"},
         {"name", "state"},
         {"components",
          {{{"type", "gameOn"}, {"fields", {{"panels", panels}, {"control_Screen", "#p0"}}}}}}});
    return objects;
}

json one(const std::string& type, json fields) {
    return json::array({{{"id", "it"},
                         {"name", "it"},
                         {"components", {{{"type", type}, {"fields", std::move(fields)}}}}}});
}

// The errors of a build list of Home, Levels and "1", where scene "1" holds `objects`.
std::vector<std::string> validate(json objects, bool with_coins2 = false) {
    engine::Content content;
    content.project().scenes = {"Home", "Levels", "1"};
    content.add_scene("Home", {{"objects", json::array()}});
    content.add_scene("Levels", {{"objects", json::array()}});
    content.add_scene("1", {{"objects", std::move(objects)}});
    content.add_resource("Prefab/win", {{"name", "win"}});  // a finish point's effect
    if (with_coins2) content.add_resource("Prefab/coins2", {{"name", "coins2"}});
    return content.validate_all();
}

}  // namespace

TEST(ContentNeeds, SceneNamesOutsideTheBuildListAreNamedWhereTheyAre) {
    struct Case {
        std::string type;
        json fields;
        std::string missing;  // "" when valid
    };
    const std::vector<Case> cases = {
        {"levelCheck", {{"levelnumber", 2}}, "\"2\""},
        {"levelCheck", {{"levelnumber", 1}}, ""},
        {"goscene", {{"lev", "Shop"}}, "\"Shop\""},
        {"goscene", {{"lev", "Levels"}}, ""},
        {"goscene1", {{"lev", "Shop"}}, "\"Shop\""},
        {"loading1", {{"lev", "Shop"}}, "\"Shop\""},
        {"movie_over", {{"lev", "Shop"}}, "\"Shop\""},
        {"movie_over", {{"lev", "Home"}}, ""},
        {"loading", {{"lev", "1"}}, "\"movie_1\""},    // the first run's intro
        {"finish_trig", {{"movieOn", 1}}, "\"mov\""},  // the default cut-scene
        {"finish_trig", {{"movieOn", 1}, {"movienum", "Levels"}}, ""},
        {"finish_trig", {{"movieOn", 0}}, ""},  // wins in place, requests nothing
    };
    for (const auto& c : cases) {
        const auto errors = validate(one(c.type, c.fields));
        if (c.missing.empty()) {
            EXPECT_EQ(errors, std::vector<std::string>{}) << c.type << " " << c.fields;
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << c.type << " " << c.fields;
        for (std::string part : {std::string("scenes/1.json"), std::string("\"#it\" (it)"),
                                 "\"" + c.type + "\"", c.missing, std::string("build list")})
            EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0] << " lacks " << part;
    }
}

TEST(ContentNeeds, TheCoinCollectEffectMustExistWhereAGameStateIsPlaced) {
    auto errors = validate(game_state());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"#state\" (state): component \"gameOn\""), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("\"Prefab/coins2\", which does not exist"), std::string::npos)
        << errors[0];
    EXPECT_EQ(validate(game_state(), true), std::vector<std::string>{});
}
