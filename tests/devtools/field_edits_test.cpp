// The overlay's model: the scene tree and its filter, field and shared-value edits.
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "platform/devtools/field_edits.h"

using nlohmann::json;

namespace {

class devprobe : public engine::Component {
public:
    // Static, so it outlives each test's world; the shared-value test puts it back to 3 when done.
    inline static int shared_count = 3;
    bool on = false;
    int count = 1;
    float speed = 0.5f;
    std::string label = "a";
    engine::vec2 aim{1, 2};
    engine::vec3 offset{1, 2, 3};
    engine::Color tint{1, 1, 1, 1};
    engine::ObjRef target;
    std::vector<float> steps{1, 2};

    static void reflect(engine::ClassBuilder<devprobe>& b) {
        b.field("on", &devprobe::on)
            .field("count", &devprobe::count)
            .field("speed", &devprobe::speed)
            .field("label", &devprobe::label)
            .field("aim", &devprobe::aim)
            .field("offset", &devprobe::offset)
            .field("tint", &devprobe::tint)
            .field("target", &devprobe::target)
            .field("steps", &devprobe::steps);
        b.shared("shared_count", &devprobe::shared_count);
    }
};
ZF_COMPONENT(devprobe, "devprobe");

// Snapshot of the listed fields keyed by name, so one comparison covers the edited field and its
// neighbours alike.
json values(const engine::Component& c) {
    json out = json::object();
    for (const auto& f : devtools::fields_of(c)) out[f.name] = f.value;
    return out;
}

TEST(Inspector, EachFieldKindEditsItselfAndNothingElse) {
    struct Case {
        const char* field;
        json value;
    };
    // The fractions are exact in binary, so they survive the trip through float and still equal
    // the JSON double; 0.1 would come back as about 0.100000001 and fail.
    const Case cases[] = {
        {"on", true},
        {"count", 7},
        {"speed", 2.25},
        {"label", "zombie"},
        {"aim", {3, -4}},
        {"offset", {0.5, 0, -2}},
        {"tint", {0.25, 0.5, 0.75, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new world per case, so `before` holds the defaults and not an earlier case's edit.
        engine::World world;
        auto& probe = world.create("p").add<devprobe>();
        const json before = values(probe);
        std::string error;
        ASSERT_TRUE(devtools::set_field(probe, c.field, c.value, error)) << error;
        // Only the edited key is replaced: after "count" becomes 7, the other entries must still
        // match the snapshot.
        json expected = before;
        expected[c.field] = c.value;
        EXPECT_EQ(values(probe), expected);
    }
}

TEST(Inspector, RefusedEditsLeaveTheComponentAlone) {
    struct Case {
        const char* field;
        json value;
        // Text the error must contain: the field's name for a bad value, the reason for a field
        // that can't be edited or found.
        const char* says;
    };
    const Case cases[] = {
        {"count", "seven", "count"},         // wrong kind
        {"speed", {1, 2}, "speed"},          // wrong shape
        {"aim", {1, 2, 3}, "aim"},           // wrong length
        {"target", "#p", "not edited"},      // a reference
        {"steps", {1, 2, 3}, "not edited"},  // a list
        {"nothing", 1, "no field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        engine::World world;
        auto& probe = world.create("p").add<devprobe>();
        const json before = values(probe);
        std::string error;
        EXPECT_FALSE(devtools::set_field(probe, c.field, c.value, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Compares the whole component, so a three-number "aim" that wrote its first two before
        // being refused would be caught.
        EXPECT_EQ(values(probe), before);
    }
}

TEST(Inspector, SharedValuesOfTheClass) {
    const engine::ClassInfo* info = engine::Registry::instance().find("devprobe");
    ASSERT_NE(info, nullptr);
    std::string error;
    ASSERT_TRUE(devtools::set_static(*info, "shared_count", 11, error)) << error;
    EXPECT_EQ(devprobe::shared_count, 11);
    EXPECT_FALSE(devtools::set_static(*info, "shared_count", "x", error));
    EXPECT_EQ(devprobe::shared_count, 11);
    // Index 0 is enough because devprobe registers a single shared value.
    EXPECT_EQ(devtools::statics_of(*info).at(0).value, 11);
    devprobe::shared_count = 3;
}

TEST(Inspector, TreeFilterKeepsThePathToAMatch) {
    engine::World world;
    auto& a = world.create("Squad");
    auto& b = world.create("Sergeant", &a);
    world.create("Zombie", &b);
    world.create("medic", &a);
    world.create("crate");

    // Flattens the tree to one string per row, with a dot per level: Zombie under Sergeant under
    // Squad reads "..Zombie".
    auto names = [&](std::string_view filter) {
        std::vector<std::string> out;
        for (const auto& row : devtools::scene_tree(world, filter))
            out.push_back(std::string(row.depth, '.') + row.object->name());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(""), (V{"Squad", ".Sergeant", "..Zombie", ".medic", "crate"}));
    // Squad and Sergeant don't match but stay as Zombie's ancestors; medic, a sibling branch
    // without a match, goes. Lower-case "zomb" finding "Zombie" also shows that case is ignored.
    EXPECT_EQ(names("zomb"), (V{"Squad", ".Sergeant", "..Zombie"}));
    EXPECT_EQ(names("MEDIC"), (V{"Squad", ".medic"}));
    EXPECT_EQ(names("none"), V{});
}

}  // namespace
