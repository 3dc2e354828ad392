// Content loading: every kind of fault is one message naming file, object, component and field,
// and a bad scene never half-loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "probe.h"

using nlohmann::json;

TEST(Content, EachKindOfFaultNamesWhereItIs) {
    struct Bad {
        const char* what;
        const char* scene;
        std::vector<std::string> mentions;
    };
    const std::vector<Bad> cases = {
        {"unknown key",
         R"({"objects": [{"name": "a", "colour": 1}]})",
         {"scenes/s.json", "(a)", "\"colour\""}},
        {"unknown type",
         R"({"objects": [{"id": "z", "name": "a", "components": [{"type": "nosuch"}]}]})",
         {"\"#z\"", "\"nosuch\""}},
        {"unknown field",
         R"({"objects": [{"name": "a", "components": [{"type": "probe", "fields": {"hitz": 1}}]}]})",
         {"(a)", "\"probe\"", "\"hitz\""}},
        {"wrong value type",
         R"({"objects": [{"name": "a", "components": [{"type": "probe", "fields": {"hits": "three"}}]}]})",
         {"(a)", "\"probe\"", "\"hits\"", "integer"}},
        {"dangling reference",
         R"({"objects": [{"name": "a", "components": [{"type": "probe", "fields": {"other": "#ghost"}}]}]})",
         {"\"probe\"", "\"other\"", "#ghost"}},
        {"reference to an object without the part",
         R"({"objects": [{"id": "t", "name": "t"},
                         {"name": "a", "components": [{"type": "probe", "fields": {"text": "#t"}}]}]})",
         {"\"text\"", "#t", "text part"}},
        {"unknown resource",
         R"({"objects": [{"name": "a", "components": [{"type": "probe", "fields": {"spawn": "Prefab/none"}}]}]})",
         {"\"spawn\"", "Prefab/none"}},
        {"required reference unset",
         R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [
              {"type": "strict", "fields": {"pair": [1, 2], "kinds": ["Prefab/ok", "Prefab/ok"]}}]}]}]})",
         {"(a/b)", "\"strict\"", "\"must\"", "required"}},
        {"array of the wrong length",
         R"({"objects": [{"id": "m", "name": "a", "components": [
              {"type": "strict", "fields": {"must": "#m", "pair": [1, 2, 3], "kinds": ["Prefab/ok", "Prefab/ok"]}}]}]})",
         {"\"strict\"", "\"pair\"", "exactly 2"}},
        {"array too short",
         R"({"objects": [{"id": "m", "name": "a", "components": [
              {"type": "strict", "fields": {"must": "#m", "kinds": ["Prefab/ok"]}}]}]})",
         {"\"strict\"", "\"kinds\"", "at least 2"}},
        {"button to a missing operation",
         R"({"objects": [{"id": "p", "name": "p", "components": [{"type": "probe"}]},
                         {"name": "b", "ui": {"button": {"target": "#p", "component": "probe", "operation": "pong"}}}]})",
         {"(b)", "\"pong\""}},
    };
    for (const auto& c : cases) {
        auto content = std::make_shared<engine::Content>();
        content->add_resource("Prefab/ok", {{"name", "ok"}});
        content->add_scene("s", json::parse(c.scene));
        engine::World w(content);
        try {
            w.load_scene_now("s");
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const engine::ContentError& e) {
            for (auto& m : c.mentions)
                EXPECT_NE(std::string(e.what()).find(m), std::string::npos)
                    << c.what << ": \"" << e.what() << "\" should mention " << m;
        }
        EXPECT_TRUE(w.objects().empty()) << c.what << ": nothing half-loaded";
    }
}

TEST(Content, AGoodSceneResolvesReferencesAnywhereInTheFile) {
    auto content = std::make_shared<engine::Content>();
    content->add_resource("Prefab/ok", {{"name", "ok"}});
    content->add_scene("s", json::parse(R"({"objects": [
        {"name": "a", "components": [{"type": "probe", "fields": {
            "other": "#late", "list": ["#late", "#lbl"], "text": "#lbl", "spawn": "Prefab/ok", "speed": 2}}]},
        {"id": "lbl", "name": "label", "ui": {"text": "hi"}},
        {"id": "late", "name": "late", "active": false}]})"));
    engine::World w(content);
    w.load_scene_now("s");
    auto* p = w.find("a")->get<enginetest::probe>();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->other);
    EXPECT_EQ(p->other->name(), "late");
    EXPECT_EQ(p->list.size(), 2u);
    EXPECT_EQ(p->speed, 2.0f);
    EXPECT_EQ(p->spawn->path, "Prefab/ok");
    EXPECT_EQ(*engine::get_text(*p->text), "hi");
    EXPECT_EQ(w.find("late"), nullptr) << "inactive objects are loaded but not found";
}

TEST(Content, MalformedJsonNamesLineAndColumn) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zf_content_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "project.json") << R"({"scenes": ["s"]})";
    std::ofstream(dir / "scenes" / "s.json") << "{\"objects\": [\n  {\"name\": \"a\",}\n]}";
    engine::Content content(dir);
    try {
        content.scene("s");
        ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("s.json:2:"), std::string::npos) << e.what();
    }
    auto errors = content.validate_all();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_THROW(engine::Content(dir / "nowhere"), engine::ContentError);
    fs::remove_all(dir);
}

TEST(Content, MissingResourceAtRunTimeWarnsOnceAndSpawnsNothing) {
    auto content = std::make_shared<engine::Content>();
    engine::World w(content);
    EXPECT_EQ(w.spawn("Prefab/none", {0, 0, 0}, {1, 0, 0, 0}), nullptr);
    EXPECT_EQ(w.spawn("Prefab/none", {0, 0, 0}, {1, 0, 0, 0}), nullptr);
    int warnings = 0;
    for (auto& l : w.log().all_lines()) warnings += l.find("Prefab/none") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(Content, ATemplatePlacedInASceneKeepsItsOwnReferences) {
    auto content = std::make_shared<engine::Content>();
    content->add_resource("Prefab/unit",
                          json::parse(R"({"id": "root", "name": "unit", "tag": "Player",
        "components": [{"type": "probe", "fields": {"other": "#gun", "label": "u"}}],
        "children": [{"id": "gun", "name": "gun"}]})"));
    content->add_scene("s", json::parse(R"({"objects": [
        {"id": "gun", "name": "not the gun"},
        {"id": "a", "name": "hero", "prefab": "Prefab/unit", "position": [1, 2, 3]},
        {"name": "fan", "components": [{"type": "probe", "fields": {"other": "#a"}}]}]})"));
    engine::World w(content);
    w.load_scene_now("s");
    auto* hero = w.find("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_EQ(hero->position(), engine::vec3(1, 2, 3));
    auto* p = hero->get<enginetest::probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->other.get(), hero->find_child("gun"));
    EXPECT_EQ(w.find("fan")->get<enginetest::probe>()->other.get(), hero);
    int awakes = 0;
    for (auto& l : enginetest::journal().lines) awakes += l.rfind("awake u@", 0) == 0;
    EXPECT_EQ(awakes, 1);

    content->add_scene("bad",
                       json::parse(R"({"objects": [{"name": "x", "prefab": "Prefab/none"}]})"));
    EXPECT_THROW(content->scene("bad"), engine::ContentError);
    content->add_scene(
        "bad2",
        json::parse(R"({"objects": [{"name": "x", "prefab": "Prefab/unit", "tag": "wall"}]})"));
    EXPECT_THROW(content->scene("bad2"), engine::ContentError);
}

TEST(Content, ManyChildrenWithIdsReferToEachOther) {
    auto content = std::make_shared<engine::Content>();
    json kids = json::array();
    for (int i = 0; i < 12; ++i)
        kids.push_back({{"id", "k" + std::to_string(i)},
                        {"name", "kid" + std::to_string(i)},
                        {"components",
                         {{{"type", "probe"},
                           {"fields", {{"other", "#k" + std::to_string((i + 1) % 12)}}}}}}});
    content->add_resource("Prefab/family", {{"name", "family"}, {"children", kids}});
    engine::World w(content);
    auto* fam = w.spawn("Prefab/family", {0, 0, 0}, {1, 0, 0, 0});
    ASSERT_NE(fam, nullptr);
    ASSERT_EQ(fam->children().size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(fam->children()[i]->get<enginetest::probe>()->other.get(),
                  fam->children()[(i + 1) % 12]);
}
