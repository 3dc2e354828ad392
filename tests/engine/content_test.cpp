// Content loading: every kind of fault is one message naming file, object, component and field,
// and a bad scene never half-loads.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/content/needs.h"

#include "engine/scene/physics_world.h"
#include "probe.h"

using nlohmann::json;

// Each case is a whole scene with one fault, loaded into a world of its own. The message is
// checked by searching for fragments, so its wording and their order may change as long as the
// place and the offending name are still in it.
TEST(Content, EachKindOfFaultNamesWhereItIs) {
    struct Bad {
        const char* what;
        const char* scene;
        // Each fragment here has to be found in the message. The quotes are part of most
        // fragments, so a key like "hits" matches only where it is quoted as a name and not inside
        // some longer word.
        std::vector<std::string> mentions;
    };
    // An object without an id is looked for by its path of names in parentheses, so child b of a
    // is (a/b), while one with an id is looked for as "#z". The strict cases fill in the
    // neighbouring fields with good values, so the fault under trial is the one reported: with
    // "must" unset, "pair" has its two numbers and "kinds" its two templates.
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
        {"unknown mesh",
         R"({"objects": [{"name": "a", "renderer": {"mesh": "teapot"}}]})",
         {"(a)", "renderer", "\"teapot\""}},
        {"unknown effect",
         R"({"objects": [{"name": "a", "renderer": {"mesh": "limb", "effect": "confetti"}}]})",
         {"(a)", "renderer", "\"confetti\""}},
        {"button to a missing operation",
         R"({"objects": [{"id": "p", "name": "p", "components": [{"type": "probe"}]},
                         {"name": "b", "ui": {"button": {"target": "#p", "component": "probe", "operation": "pong"}}}]})",
         {"(b)", "\"pong\""}},
    };
    for (const auto& c : cases) {
        auto content = std::make_shared<engine::Content>();
        // The strict cases name Prefab/ok in "kinds". Without this resource they could fail on an
        // unknown template and not on the fault they are meant to show.
        content->add_resource("Prefab/ok", {{"name", "ok"}});
        content->add_scene("s", json::parse(c.scene));
        engine::World w(content);
        try {
            // A load that returns is the failure here. ADD_FAILURE does not leave the loop, so the
            // other cases still run. Only ContentError is caught, so a different exception type
            // would end the test as a failure.
            w.load_scene_now("s");
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const engine::ContentError& e) {
            for (auto& m : c.mentions)
                EXPECT_NE(std::string(e.what()).find(m), std::string::npos)
                    << c.what << ": \"" << e.what() << "\" should mention " << m;
        }
        // This stands after the catch, so it looks at the world once the load has thrown. Objects
        // built before the fault was found and then left behind would show up here.
        EXPECT_TRUE(w.objects().empty()) << c.what << ": nothing half-loaded";
    }
}

// Object a comes first and refers to "#late" and "#lbl", which are defined after it. References
// therefore can't be resolved while reading from top to bottom: the ids of the whole file have to
// be known first.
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
    // The scene gives the speed as the whole number 2, so this also shows that a float field takes
    // a JSON integer.
    EXPECT_EQ(p->speed, 2.0f);
    EXPECT_EQ(p->spawn->path, "Prefab/ok");
    EXPECT_EQ(*engine::get_text(*p->text), "hi");
    EXPECT_EQ(w.find("late"), nullptr) << "inactive objects are loaded but not found";
}

TEST(Content, MalformedJsonNamesLineAndColumn) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("zf_content_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "project.json") << R"({"scenes": ["s"]})";
    std::ofstream(dir / "scenes" / "s.json") << "{\"objects\": [\n  {\"name\": \"a\",}\n]}";
    // This is outside the try block on purpose: opening the content must succeed even though a
    // listed scene is malformed. The fault comes out when the scene itself is asked for.
    engine::Content content(dir);
    try {
        content.scene("s");
        ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("s.json:2:"), std::string::npos) << e.what();
    }
    // validate_all returns its findings and does not throw. The broken scene has already been
    // asked for once above and must still be reported, and only once.
    auto errors = content.validate_all();
    EXPECT_EQ(errors.size(), 1u);
    // A folder that does not exist is refused as soon as the content is opened.
    EXPECT_THROW(engine::Content(dir / "nowhere"), engine::ContentError);
    fs::remove_all(dir);
}

TEST(Content, MissingResourceAtRunTimeWarnsOnceAndSpawnsNothing) {
    auto content = std::make_shared<engine::Content>();
    engine::World w(content);
    // The same missing template is asked for twice. Each call must return null, but the log may
    // hold one line about it, so code that spawns every frame would not flood the log.
    EXPECT_EQ(w.spawn("Prefab/none", {0, 0, 0}, {1, 0, 0, 0}), nullptr);
    EXPECT_EQ(w.spawn("Prefab/none", {0, 0, 0}, {1, 0, 0, 0}), nullptr);
    int warnings = 0;
    for (auto& l : w.log().all_lines()) warnings += l.find("Prefab/none") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // A path out of the content folder, asked for by code, is the same: a warning, nothing more.
    EXPECT_EQ(w.spawn("../../x", {0, 0, 0}, {1, 0, 0, 0}), nullptr);
    EXPECT_EQ(w.load_clip("/etc/x"), nullptr);
    int outside = 0;
    for (auto& l : w.log().all_lines())
        outside += l.find("inside the content folder") != std::string::npos;
    // Two different paths were refused, one by spawn and one by load_clip, so there are two
    // warnings. Warning once applies to a repeated path, not to this kind of fault as a whole.
    EXPECT_EQ(outside, 2);
}

// The id "gun" is used both inside the template and in the scene, for different objects. The
// template's own "#gun" must find its child, whatever ids the scene around it uses.
TEST(Content, ATemplatePlacedInASceneKeepsItsOwnReferences) {
    auto content = std::make_shared<engine::Content>();
    content->add_resource("Prefab/unit",
                          json::parse(R"({"id": "root", "name": "unit", "tag": "Player",
        "components": [{"type": "probe", "fields": {"other": "#gun", "label": "u"}}],
        "children": [{"id": "gun", "name": "gun"}]})"));
    // The placing overrides the template's name and sets a position, while the tag comes from the
    // template. Its id "a" stands for the root of the placed copy, which is what the fan's "#a"
    // must reach.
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
    // rfind with position 0 tests whether the line starts with the text. The u is the label the
    // template gives its probe, so this counts the awakes of the placed copy: one placing, one
    // awake.
    for (auto& l : enginetest::journal().lines) awakes += l.rfind("awake u@", 0) == 0;
    EXPECT_EQ(awakes, 1);

    content->add_scene("bad",
                       json::parse(R"({"objects": [{"name": "x", "prefab": "Prefab/none"}]})"));
    // Asking the content for the scene is enough to get the error, with no world involved.
    EXPECT_THROW(content->scene("bad"), engine::ContentError);
    content->add_scene(
        "bad2",
        json::parse(R"({"objects": [{"name": "x", "prefab": "Prefab/unit", "tag": "wall"}]})"));
    // Prefab/unit exists, so what is refused here is the "tag" beside "prefab". A placing may give
    // an id, a name and a position, as the good scene above does, but not replace the template's
    // tag.
    EXPECT_THROW(content->scene("bad2"), engine::ContentError);
}

// The children form a ring: kid 0 refers to kid 1 and so on, and kid 11 refers to (11 + 1) % 12 =
// 0. That gives both forward and backward references. With twelve of them, "#k1" is also the start
// of "#k10" and "#k11", so ids must be compared whole.
TEST(Content, ManyChildrenWithIdsReferToEachOther) {
    auto content = std::make_shared<engine::Content>();
    json kids = json::array();
    // The doubled braces around the component make "components" an array with one object in it.
    // nlohmann's json reads a brace list as an object only if each element is a pair that starts
    // with a string.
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

// ---- content that cannot crash or lie

namespace {

// Runs the load and returns the message of its ContentError, or an empty string if it went
// through. Callers compare with "" to demand success. Where they search for a fragment, an
// unexpected success fails too, since nothing is found in an empty string.
std::string error_of(const std::function<void()>& load) {
    try {
        load();
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "";
}

// An object nested `levels` deep through "children", as text: no JSON value is built to make it.
std::string nested_children(int levels) {
    // The openings are written first and the closings after them, so two levels give {"name": "n",
    // "children": [{"name": "n", "children": []}]}. The innermost object has an empty list of
    // children.
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

// A content folder on disk that lives as long as its scope. The destructor removes it, also when
// an ASSERT leaves the test early. A Content declared after it is destroyed before the folder
// goes.
struct TempDir {
    // The process id separates concurrent processes and the counter separates folders within one
    // process, so several can exist at once. This initializer runs before the constructor's body,
    // which then creates the folder it names.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("zf_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    // The static inside the function is shared by all instances, so each one takes the next
    // number.
    static int& counter() {
        static int n = 0;
        return n;
    }
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
    // Creates the folders in between, so callers can write "resources/Prefab/puff.json" straight
    // away. An existing file is replaced, which some tests use to change project.json between
    // runs. The stream is a temporary, so the file is closed before the call returns and can be
    // read at once.
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((path / rel).parent_path());
        std::ofstream(path / rel) << text;
    }
};

}  // namespace

TEST(Content, DeepNestingIsAContentErrorNotACrash) {
    TempDir dir;
    dir.write("project.json", R"({"scenes": ["deep"]})");
    dir.write("scenes/deep.json", R"({"objects": [)" + nested_children(8000) + "]}");
    // The animator's nesting is made of bare arrays inside a parameter's value, so the limit has
    // to hold for JSON of any shape and not just for children within children.
    std::string params;
    for (int i = 0; i < 8000; ++i) params += "[";
    for (int i = 0; i < 8000; ++i) params += "]";
    dir.write("animators/deep.json",
              R"({"parameters": {"p": )" + params + R"(}, "states": [{"name": "a"}]})");
    engine::Content content(dir.path);
    const std::string scene = error_of([&] { content.scene("deep"); });
    EXPECT_NE(scene.find("deep.json"), std::string::npos) << scene;
    EXPECT_NE(scene.find("deeper than 64"), std::string::npos) << scene;
    EXPECT_NE(error_of([&] { content.controller("animators/deep"); }).find("deeper than 64"),
              std::string::npos);
    // One error is for the scene and one for the animator. Nothing refers to the animator, so
    // validation has to look at the animator files themselves and not only follow references from
    // scenes.
    EXPECT_EQ(content.validate_all().size(), 2u);

    // The same in memory, and the deepest nesting still allowed loads.
    auto mem = std::make_shared<engine::Content>();
    // Content added in memory arrives as a JSON value already parsed and does not pass through
    // reading a file. The depth limit must be applied on this way in as well.
    mem->add_scene("deep", json::parse(R"({"objects": [)" + nested_children(8000) + "]}"));
    EXPECT_NE(error_of([&] { mem->scene("deep"); }).find("deeper than 64"), std::string::npos);
    // The limit counts JSON levels, not objects. The outer object and the "objects" array are two,
    // and each nested object adds itself and its "children" array: 2 + 31 * 2 = 64, exactly the
    // limit. One more object would make 66.
    mem->add_scene("ok", json::parse(R"({"objects": [)" + nested_children(31) + "]}"));
    engine::World w(mem);
    w.load_scene_now("ok");
    EXPECT_EQ(w.objects().size(), 31u);
}

TEST(Content, TemplatesPlacingTemplatesStopAtAStatedDepth) {
    auto content = std::make_shared<engine::Content>();
    // Each template places the next one, from t0 down to t39, which is a plain leaf. Starting at
    // t0 takes 39 placings, well past the limit of 16, while starting at t30 takes 9. The shorter
    // chain is asked for after the failure, from the same content, so a refused template must not
    // spoil later loads.
    const int chain = 40;
    for (int i = 0; i < chain; ++i)
        content->add_resource(
            "Prefab/t" + std::to_string(i),
            i + 1 < chain
                ? json{{"name", "t"},
                       {"children",
                        {{{"name", "c"}, {"prefab", "Prefab/t" + std::to_string(i + 1)}}}}}
                : json{{"name", "leaf"}});
    const std::string e = error_of([&] { content->prefab("Prefab/t0"); });
    EXPECT_NE(e.find("deeper than 16"), std::string::npos) << e;
    EXPECT_NE(content->prefab("Prefab/t30"), nullptr) << "a shorter chain loads";
}

TEST(Content, NumbersOutOfRangeAreContentErrors) {
    struct Case {
        const char* object;
        bool loads;
        int value;  // layer or "hits" when it loads
    };
    // Several of these would look valid if they were cut to 32 bits: 4294967297 is 2^32 + 1 and
    // would become layer 1, 4294967298 would become 2, and 18446744073709551615 would become -1. A
    // layer must be written as an integer, so 2.0 is refused, while an integer field takes 7.0
    // because it has no fraction, but not 2.5.
    const std::vector<Case> cases = {
        {R"({"name": "a", "layer": 4294967297})", false, 0},
        {R"({"name": "a", "layer": -1})", false, 0},
        {R"({"name": "a", "layer": 32})", false, 0},
        {R"({"name": "a", "layer": 2.0})", false, 0},
        {R"({"name": "a", "layer": 31})", true, 31},
        {R"({"name": "a", "components": [{"type": "probe", "fields": {"hits": 4294967298}}]})",
         false, 0},
        {R"({"name": "a", "components": [{"type": "probe", "fields": {"hits": 1e20}}]})", false, 0},
        {R"({"name": "a", "components": [{"type": "probe", "fields": {"hits": -2147483649}}]})",
         false, 0},
        {R"({"name": "a", "components": [{"type": "probe", "fields": {"hits": 2.5}}]})", false, 0},
        {R"({"name": "a", "components": [{"type": "probe", "fields": {"hits": 18446744073709551615}}]})",
         false, 0},
        {R"({"name": "a", "components": [{"type": "probe", "fields": {"hits": -2147483648}}]})",
         true, -2147483648},
        {R"({"name": "a", "components": [{"type": "probe", "fields": {"hits": 7.0}}]})", true, 7},
    };
    for (const auto& c : cases) {
        auto content = std::make_shared<engine::Content>();
        content->add_scene("s", {{"objects", {json::parse(c.object)}}});
        engine::World w(content);
        const std::string e = error_of([&] { w.load_scene_now("s"); });
        // A refused number must be reported for its object and say that an integer is wanted. The
        // remaining checks need a loaded object, so the loop moves on here.
        if (!c.loads) {
            EXPECT_NE(e.find("(a)"), std::string::npos) << c.object << ": " << e;
            EXPECT_NE(e.find("integer"), std::string::npos) << c.object << ": " << e;
            continue;
        }
        ASSERT_EQ(e, "") << c.object;
        auto* a = w.find("a");
        ASSERT_NE(a, nullptr);
        // The table holds one expected value for two kinds of case. An object with a probe is
        // judged by its hits and one without by its layer.
        const int got =
            a->get<enginetest::probe>() ? a->get<enginetest::probe>()->hits : a->layer();
        EXPECT_EQ(got, c.value) << c.object;
    }
}

namespace {

// A component whose code, like a scene button's, requests the scene its field names and spawns a
// template of its own.
class needy : public engine::Component {
public:
    std::string lev;
    static void reflect(engine::ClassBuilder<needy>& b) { b.field("lev", &needy::lev); }
};
ZF_COMPONENT(needy, "needy");
// The initializer of this constant makes the declaration while the program starts, before the
// tests run. The value itself is not important. The cast in the function relies on it being called
// only for components of the type it is declared under, "needy".
const bool needy_needs = [] {
    engine::declare_needs("needy",
                          {{"Prefab/puff"}, {"Home"}, [](const engine::Component& c) {
                               return std::vector<std::string>{static_cast<const needy&>(c).lev};
                           }});
    return true;
}();

}  // namespace

TEST(Content, ValidationNamesScenesOutsideTheBuildListAndMissingTemplates) {
    TempDir dir;
    dir.write("project.json", R"({"scenes": ["Home", "1"]})");
    dir.write("scenes/Home.json", R"({"objects": [
        {"id": "go", "name": "go", "components": [{"type": "needy", "fields": {"lev": "1"}}]}]})");
    dir.write("scenes/1.json", R"({"objects": [
        {"name": "menu", "children": [
            {"id": "next", "name": "next", "components": [{"type": "needy", "fields": {"lev": "2"}}]}]}]})");
    // A scene file that exists is not enough: it must be in the build list.
    dir.write("scenes/2.json", R"({"objects": []})");
    engine::Content content(dir.path);
    auto errors = content.validate_all();
    // The three are one scene outside the build list and two reports of the missing template.
    // Home's component asks for scene 1, which is listed, so it adds only a missing template. The
    // component in scene 1 adds both.
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    // Counts the errors that contain all the given fragments together, so that two different
    // errors can't satisfy one expectation between them. It holds the list by reference, so after
    // errors is assigned again below it counts in the new list.
    auto mentions = [&](const std::vector<std::string>& parts) {
        return std::count_if(errors.begin(), errors.end(), [&](const std::string& e) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](auto& p) { return e.find(p) != std::string::npos; });
        });
    };
    EXPECT_EQ(mentions({"scenes/1.json", "\"#next\" (menu/next)", "\"needy\"", "\"2\"",
                        "not in the build list"}),
              1);
    EXPECT_EQ(mentions({"\"Prefab/puff\"", "does not exist"}), 2) << "one for each placing";

    // A template that is there but broken is named once, for what is wrong with it.
    dir.write("project.json", R"({"scenes": ["Home", "1", "2"]})");
    dir.write("resources/Prefab/puff.json", R"({"name": )");
    errors = engine::Content(dir.path).validate_all();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(mentions({"puff.json"}), 1);

    dir.write("resources/Prefab/puff.json", R"({"name": "puff"})");
    // Comparing with an empty list, and not just asking for its size, makes a failure print the
    // errors that were left.
    EXPECT_EQ(engine::Content(dir.path).validate_all(), std::vector<std::string>{});

    // Loading for play does not judge what code asks: a test scene needs no build list.
    auto mem = std::make_shared<engine::Content>();
    mem->add_scene("s", json::parse(R"({"objects": [
        {"name": "go", "components": [{"type": "needy", "fields": {"lev": "nowhere"}}]}]})"));
    engine::World w(mem);
    EXPECT_NO_THROW(w.load_scene_now("s"));
}

TEST(Content, LayerSettingsReadIntoMasksAndBadEntriesSayWhich) {
    TempDir dir;
    dir.write("project.json", R"({"scenes": [], "rays_skip_layers": [9, 31],
        "ignore_layer_collisions": [[8, 8], [8, 31], [0, 2]]})");
    // The settings are held by value because the Content they come from is a temporary that ends
    // with this statement.
    const engine::ProjectSettings p = engine::Content(dir.path).project();
    for (int i = 0; i < 32; ++i)
        for (int k = 0; k < 32; ++k) {
            // A pair works in both directions: [8, 31] clears bit 31 in the mask of layer 8 and
            // bit 8 in the mask of layer 31. [8, 8] separates a layer from itself and clears one
            // bit. The three entries clear five bits in all, and the other 1019 must stay set.
            const bool ignored = (i == 8 && k == 8) || (i == 8 && k == 31) || (i == 31 && k == 8) ||
                                 (i == 0 && k == 2) || (i == 2 && k == 0);
            EXPECT_EQ(((p.layer_masks[i] >> k) & 1u) == 0, ignored) << i << " with " << k;
        }
    // Layer 2 stays skipped whatever the list says.
    EXPECT_EQ(p.ray_skipped_layers, (1u << 2) | (1u << 9) | (1u << 31));
    // Content without a folder has no project file, so this shows the defaults: each layer meets
    // each other one and rays skip layer 2 alone.
    const engine::ProjectSettings none = engine::Content().project();
    EXPECT_EQ(none.layer_masks, engine::all_layers_meet());
    EXPECT_EQ(none.ray_skipped_layers, 1u << 2);

    struct Bad {
        const char* key;
        const char* value;
        const char* mentions;
    };
    // Entries are counted from 0 and the faulty one is named: in [[1, 2], [8]] the first is good,
    // so the message is about entry 1. Collision entries are also quoted as they were written, so
    // 9.0 shows up as 9.0, which is refused although it is a whole number.
    const std::vector<Bad> cases = {
        {"ignore_layer_collisions", R"([8, 9])", "entry 0 (8) must be a pair"},
        {"ignore_layer_collisions", R"({"8": 9})", "array of [layer, layer] pairs"},
        {"ignore_layer_collisions", R"([[1, 2], [8]])", "entry 1 ([8]) must be a pair"},
        {"ignore_layer_collisions", R"([[1, 2, 3]])", "entry 0 ([1,2,3]) must be a pair"},
        {"ignore_layer_collisions", R"([[8, 32]])",
         "entry 0 ([8,32]): layers must be integers from 0 to 31"},
        {"ignore_layer_collisions", R"([[-1, 0]])", "entry 0 ([-1,0]): layers"},
        {"ignore_layer_collisions", R"([[8, 9.0]])", "entry 0 ([8,9.0]): layers"},
        {"ignore_layer_collisions", R"([["8", 9]])", "entry 0 ([\"8\",9]): layers"},
        {"rays_skip_layers", "9", "must be an array of layers"},
        {"rays_skip_layers", "[9, 32]", "entry 1 must be a layer from 0 to 31"},
        {"rays_skip_layers", "[[9]]", "entry 0 must be a layer"},
    };
    for (const auto& c : cases) {
        dir.write("project.json", std::string("{\"") + c.key + "\": " + c.value + "}");
        // Stays empty if the settings are accepted, and then both searches below fail. The error
        // has to come from opening the content, before any scene is asked for.
        std::string e;
        try {
            engine::Content content(dir.path);
        } catch (const engine::ContentError& err) {
            e = err.what();
        }
        EXPECT_NE(e.find(std::string("project.json: \"") + c.key + "\""), std::string::npos)
            << c.value << ": " << e;
        EXPECT_NE(e.find(c.mentions), std::string::npos) << c.value << ": " << e;
    }
}

TEST(Content, TheWorldTakesItsLayerSettingsFromTheProjectFile) {
    // A ball on layer 9 over a floor on layer 8: it rests and a ray finds the floor unless the
    // project keeps the layers apart and has rays skip the floor's.
    const char* scene = R"({"objects": [
        {"name": "floor", "layer": 8, "colliders": [{"shape": "box", "size": [10, 1, 10]}]},
        {"name": "ball", "layer": 9, "position": [0, 1, 0], "body": {},
         "colliders": [{"shape": "sphere", "radius": 0.25}]}]})";
    // The same scene runs twice, and only the project file differs. The first run shows that the
    // ball and the ray do meet the floor by default, without which the second would prove little.
    // The pair is written [9, 8], ball first, though order does not matter.
    for (const bool apart : {false, true}) {
        TempDir dir;
        dir.write(
            "project.json",
            apart ? R"({"ignore_layer_collisions": [[9, 8]], "rays_skip_layers": [8]})" : "{}");
        dir.write("scenes/s.json", scene);
        engine::World w(std::make_shared<engine::Content>(dir.path));
        w.load_scene_now("s");
        // Sixty frames of 0.02 are 1.2 seconds. The floor is 1 high and centred on the origin, so
        // its top is at 0.5 and a ball of radius 0.25 rests with its centre at 0.75. Below -1 it
        // has left the floor's underside at -0.5 behind.
        for (int i = 0; i < 60; ++i) w.frame(0.02f);
        const float y = w.find("ball")->position().y;
        // The ray comes down at x = 3, inside the floor's 10 by 10 area but well away from the
        // ball at x = 0. It can therefore hit only the floor, and finds nothing when the floor's
        // layer is skipped.
        const auto ray = w.physics().raycast({3, 5, 0}, {0, -1, 0}, 10);
        if (apart) {
            EXPECT_LT(y, -1.0f);
            EXPECT_FALSE(ray);
        } else {
            EXPECT_NEAR(y, 0.75f, 0.05f);
            ASSERT_TRUE(ray);
            EXPECT_EQ(ray->object, w.find("floor"));
        }
    }
}

TEST(Content, AFixedStepOutsideItsRangeIsAnErrorNamingTheFileAndKey) {
    // The values cover tiny steps, near misses on both sides (0.0009 and 0.2), zero, a negative
    // step, and 1e308, which is finite as a double but not as a float.
    for (const char* step : {"1e-30", "1e-45", "1e-7", "0.0009", "0.2", "1e308", "0", "-0.02"}) {
        TempDir dir;
        dir.write("project.json", std::string(R"({"fixed_step": )") + step + "}");
        const std::string e = error_of([&] { engine::Content content(dir.path); });
        EXPECT_NE(e.find("project.json"), std::string::npos) << step << ": " << e;
        EXPECT_NE(e.find("\"fixed_step\" must be from 0.001 to 0.1"), std::string::npos)
            << step << ": " << e;
    }
    // Both ends of the range are allowed. Rounding matters at the upper one: 0.1 as a float is
    // slightly more than 0.1 as a double, so comparing one with the other would refuse it.
    for (const char* step : {"0.001", "0.02", "0.1"}) {
        TempDir dir;
        dir.write("project.json", std::string(R"({"fixed_step": )") + step + "}");
        EXPECT_EQ(error_of([&] { engine::Content content(dir.path); }), "") << step;
    }
}

// Numbers JSON holds that are not finite as floats, or outside a field's natural range.
TEST(Content, FloatFieldsMustBeFiniteAndInRange) {
    struct Bad {
        const char* object;
        std::vector<std::string> mentions;
    };
    // The largest float is about 3.4e38, so 3.5e38 and 1e39 are valid JSON numbers that turn into
    // infinity. A mass of 1e-45 is above zero but still refused as too small. Some limits depend
    // on another field: a "far" of 0.5 is wrong because "near" is 1.
    const std::vector<Bad> cases = {
        {R"({"name": "a", "position": [0, 1e308, 0]})", {"(a)", "\"position\"", "finite"}},
        {R"({"name": "a", "rotation": [3.5e38, 0, 0]})", {"(a)", "\"rotation\"", "finite"}},
        {R"({"name": "a", "scale": [1, 1, -1e39]})", {"(a)", "\"scale\"", "finite"}},
        {R"({"name": "a", "colliders": [{"size": [1, 0, 1]}]})", {"collider 0", "\"size\""}},
        {R"({"name": "a", "colliders": [{"size": [1, 1, -2]}]})", {"collider 0", "\"size\""}},
        {R"({"name": "a", "colliders": [{"shape": "sphere", "radius": 0}]})", {"\"radius\""}},
        {R"({"name": "a", "colliders": [{"shape": "capsule", "height": -1}]})", {"\"height\""}},
        {R"({"name": "a", "body": {"drag": -0.1}})", {"(a): body", "\"drag\"", "0 or more"}},
        {R"({"name": "a", "body": {"angular_drag": -1}})", {"body", "\"angular_drag\""}},
        {R"({"name": "a", "body": {"mass": 1e-45}})", {"body", "\"mass\""}},
        {R"({"name": "a", "body": {"mass": 1e39}})", {"body", "\"mass\""}},
        {R"({"name": "a", "camera": {"near": 0}})", {"(a): camera", "\"near\""}},
        {R"({"name": "a", "camera": {"near": 1, "far": 0.5}})", {"camera", "\"far\""}},
        {R"({"name": "a", "camera": {"fov": 0}})", {"camera", "\"fov\""}},
        {R"({"name": "a", "ui": {"font_size": 0}})", {"(a): ui", "\"font_size\""}},
        {R"({"name": "a", "ui": {"font_size": -3}})", {"ui", "\"font_size\""}},
        {R"({"name": "a", "text3d": {"size": 0}})", {"text3d", "\"size\""}},
        {R"({"name": "a", "renderer": {"color": [1, 1, 1e300, 1]}})", {"renderer", "\"color\""}},
        {R"({"name": "a", "audio": {"volume": 2}})", {"audio", "\"volume\""}},
        {R"({"name": "a", "audio": {"pitch": 0}})", {"audio", "\"pitch\""}},
        {R"({"name": "a", "audio": {"pitch": 4.5}})", {"audio", "\"pitch\""}},
        {R"({"name": "a", "audio": {"bus": "voices"}})", {"audio", "\"bus\""}},
        {R"({"name": "a", "components": [{"type": "probe", "fields": {"speed": 1e39}}]})",
         {"(a)", "\"probe\"", "\"speed\"", "finite"}},
    };
    for (const auto& c : cases) {
        auto content = std::make_shared<engine::Content>();
        content->add_scene("s", {{"objects", {json::parse(c.object)}}});
        // No world is made here, so the range checks have to be part of reading the scene and
        // can't wait until bodies, cameras or sounds are built.
        const std::string e = error_of([&] { content->scene("s"); });
        ASSERT_NE(e, "") << c.object;
        for (const auto& m : c.mentions)
            EXPECT_NE(e.find(m), std::string::npos) << c.object << ": " << e;
    }
    // The edges that stay allowed.
    auto content = std::make_shared<engine::Content>();
    // A scale of zero is allowed although a collider size of zero is not. The near and far values
    // are small but in the right order, and volume and drag may be exactly 0.
    content->add_scene("s", {{"objects", json::parse(R"([{"name": "a", "scale": [0, 0, 0],
        "body": {"mass": 0.001, "drag": 0}, "camera": {"near": 0.01, "far": 0.02},
        "audio": {"volume": 0, "pitch": 0.25, "bus": "music"},
        "colliders": [{"size": [0.001, 1, 1]}]}])")}});
    EXPECT_EQ(error_of([&] { content->scene("s"); }), "");
}

// Seven levels of templates each placing ten of the next validate in a few lines; what they
// build is counted before anything is built.
TEST(Content, TemplatesThatFanOutPastTheObjectLimitAreRefused) {
    TempDir dir;
    dir.write("project.json", R"({"scenes": ["fan"]})");
    // Each template is one object plus ten copies of the next, and f7 is a single leaf. Counting
    // up from there, f6 builds 11 objects, f5 builds 111, f4 1,111, f3 11,111, f2 111,111 and f1
    // 1,111,111.
    for (int i = 0; i < 7; ++i) {
        json kids = json::array();
        for (int k = 0; k < 10; ++k)
            kids.push_back({{"name", "k"}, {"prefab", "Prefab/f" + std::to_string(i + 1)}});
        dir.write("resources/Prefab/f" + std::to_string(i) + ".json",
                  json{{"name", "f"}, {"children", kids}}.dump());
    }
    dir.write("resources/Prefab/f7.json", R"({"name": "leaf"})");
    dir.write("scenes/fan.json", R"({"objects": [{"name": "a", "prefab": "Prefab/f2"},
                                                 {"name": "b", "prefab": "Prefab/f2"}]})");
    engine::Content content(dir.path);
    // f2 builds 111,111 objects: one copy loads, two in a scene do not, nor does f1 alone.
    EXPECT_NE(content.prefab("Prefab/f2"), nullptr);
    // Each copy of f2 is within the limit on its own, but the two together make 222,222 objects.
    // The count must therefore be taken over the whole scene and not for each placing.
    const std::string scene = error_of([&] { content.scene("fan"); });
    EXPECT_NE(scene.find("fan.json"), std::string::npos) << scene;
    EXPECT_NE(scene.find("more than 200000 objects"), std::string::npos) << scene;
    const std::string f1 = error_of([&] { content.prefab("Prefab/f1"); });
    EXPECT_NE(f1.find("Prefab/f1.json"), std::string::npos) << f1;
    const auto errors = content.validate_all();
    EXPECT_EQ(errors.size(), 3u);  // the scene, f0 and f1
    for (const auto& e : errors)
        EXPECT_NE(e.find("more than 200000 objects"), std::string::npos) << e;
}

// Content names scenes and resources by the same rule as the command line: nothing outside the
// content folder, whatever a build list, template, sound, animator or texture says.
TEST(Content, PathsThatLeaveTheContentFolderAreRefusedEverywhere) {
    // The files outside really exist. A path that was followed would find something to load, so a
    // refusal can't be mistaken for a missing file.
    TempDir outside;
    outside.write("evil.json", R"({"objects": []})");
    outside.write("x.json", R"({"name": "x"})");
    // Both temporary folders lie side by side, so going one up from a content folder and into this
    // one reaches x. The next line names the same file by its absolute path. Both leave out the
    // ending, as template paths do.
    const std::string up = "../" + outside.path.filename().string() + "/x";
    const std::string abs = (outside.path / "x").string();
    struct Bad {
        std::string object;
        std::string mentions;
    };
    // Not all of these start with a step upwards: "textures/../../x.png" begins inside the folder
    // and climbs out later, and "Prefab/./x" does not leave it at all but is still refused for its
    // dot part.
    const std::vector<Bad> cases = {
        {R"({"name": "a", "prefab": ")" + up + R"("})", "template path"},
        {R"({"name": "a", "prefab": ")" + abs + R"("})", "template path"},
        {R"({"name": "a", "prefab": "Prefab/./x"})", "template path"},
        {R"({"name": "a", "animator": ")" + up + R"("})", "animator path"},
        {R"({"name": "a", "audio": {"clip": "../../x"}})", "sound path"},
        {R"({"name": "a", "renderer": {"texture": "/etc/passwd"}})", "texture path"},
        {R"({"name": "a", "renderer": {"texture": "textures/../../x.png"}})", "texture path"},
        {R"({"name": "a", "components": [{"type": "probe", "fields": {"spawn": ")" + up +
             R"("}}]})",
         "template path"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("project.json", R"({"scenes": ["s"]})");
        dir.write("scenes/s.json", R"({"objects": [)" + c.object + "]}");
        // Opening succeeds, because the build list is in order. The bad path is found when the
        // scene is validated, and must give one error that names the object and the kind of path.
        engine::Content content(dir.path);
        const auto errors = content.validate_all();
        ASSERT_EQ(errors.size(), 1u) << c.object;
        EXPECT_NE(errors[0].find("(a)"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
    }
    // The second name takes the absolute path, drops its last letter x and puts evil there, which
    // gives the other existing file. Scene names are checked on opening the content, unlike the
    // paths inside a scene.
    for (const std::string& scene :
         std::vector<std::string>{"../../evil", abs.substr(0, abs.size() - 1) + "evil", ".."}) {
        TempDir dir;
        dir.write("project.json", json{{"scenes", {scene}}}.dump());
        const std::string e = error_of([&] { engine::Content content(dir.path); });
        EXPECT_NE(e.find("must be a scene name, not a path"), std::string::npos) << scene << e;
    }
}

TEST(Content, ATemplateThatPlacesItselfNamesTheCycle) {
    auto content = std::make_shared<engine::Content>();
    content->add_resource("Prefab/coin", json::parse(R"({"name": "coin", "children": [
        {"name": "again", "prefab": "Prefab/coin"}]})"));
    content->add_resource("Prefab/a", json::parse(R"({"name": "a", "children": [
        {"name": "b", "prefab": "Prefab/b"}]})"));
    content->add_resource("Prefab/b", json::parse(R"({"name": "b", "children": [
        {"name": "a", "prefab": "Prefab/a"}]})"));
    const std::string self = error_of([&] { content->prefab("Prefab/coin"); });
    EXPECT_NE(self.find("places itself (Prefab/coin -> Prefab/coin)"), std::string::npos) << self;
    // While coin is being loaded it is not finished yet, and the inner placing must not report it
    // as a missing template.
    EXPECT_EQ(self.find("does not exist"), std::string::npos) << self;
    // The cycle is listed in the order of placing, beginning and ending with the template that was
    // asked for, so it can be followed from file to file.
    const std::string pair = error_of([&] { content->prefab("Prefab/a"); });
    EXPECT_NE(pair.find("(Prefab/a -> Prefab/b -> Prefab/a)"), std::string::npos) << pair;
    // A template's component may still name its own template: it spawns copies later.
    content->add_resource("Prefab/spawner", json::parse(R"({"name": "s", "components": [
        {"type": "probe", "fields": {"spawn": "Prefab/spawner"}}]})"));
    // Only placings through "prefab" are expanded while loading and can form a cycle. A template
    // named in a component's field is just a reference, so this one loads without an error.
    EXPECT_EQ(error_of([&] { content->prefab("Prefab/spawner"); }), "");
}
