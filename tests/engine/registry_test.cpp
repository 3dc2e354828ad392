// Registration mistakes stop the program while it starts instead of being ignored, and a shared
// static's class-start value is the one it is declared with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "probe.h"

namespace {

using engine::ClassBuilder;
using engine::ObjRef;
using engine::RegistrationError;

// The two statics start at values other than zero, so a reset that merely cleared them would be
// caught. The class builds no faulty fields: it is registered properly here and serves again below
// as the second class offered under a name already in use.
struct withref : engine::Component {
    inline static int lives = 7;
    inline static float pace = 0.25f;
    ObjRef target;
    std::vector<ObjRef> marks;
    static void reflect(ClassBuilder<withref>& b) {
        b.field("target", &withref::target)
            .field("marks", &withref::marks)
            .shared("lives", &lives)
            .shared("pace", &pace);
    }
};
ZF_COMPONENT(withref, "registry_withref");

// Each makes one mistake in its builder calls.
struct misspelt_required : engine::Component {
    ObjRef target;
    static void reflect(ClassBuilder<misspelt_required>& b) {
        b.field("target", &misspelt_required::target).required("targte");
    }
};
struct misspelt_min_size : engine::Component {
    std::vector<ObjRef> marks;
    static void reflect(ClassBuilder<misspelt_min_size>& b) {
        // The field is declared as "marks", so "mark" is a prefix of a real name. A lookup that
        // accepted partial matches would let this one through.
        b.field("marks", &misspelt_min_size::marks).min_size("mark", 2);
    }
};
struct required_before_field : engine::Component {
    ObjRef target;
    static void reflect(ClassBuilder<required_before_field>& b) {
        // The name is spelt right but the order is wrong: required() runs first, when no field has
        // been declared yet. Builder calls are therefore checked as they are made, against the
        // fields declared so far.
        b.required("target").field("target", &required_before_field::target);
    }
};

template <class C>
std::string registration_error(const char* name) {
    // Only RegistrationError is turned into text. Another exception type escapes and fails the
    // calling test, so a wrong kind of error does not pass for the expected one.
    try {
        engine::register_class<C>(name);
    } catch (const RegistrationError& e) {
        return e.what();
    }
    return "";
}

TEST(Registry, BuilderCallsNamingNoDeclaredFieldAreErrors) {
    struct Case {
        std::string error;
        const char* name;
        const char* names;
    };
    // The three registrations run while this array is being filled, so the registry has already
    // refused all of them before the loop looks at it.
    const Case cases[] = {
        {registration_error<misspelt_required>("registry_bad1"), "registry_bad1",
         "required(\"targte\")"},
        {registration_error<misspelt_min_size>("registry_bad2"), "registry_bad2",
         "min_size(\"mark\")"},
        {registration_error<required_before_field>("registry_bad3"), "registry_bad3",
         "required(\"target\")"},
    };
    for (const Case& c : cases) {
        // The quotes are part of the search, so the message must give the class name as a quoted
        // word.
        EXPECT_NE(c.error.find(std::string("\"") + c.name + "\""), std::string::npos) << c.error;
        EXPECT_NE(c.error.find(c.names), std::string::npos) << c.error;
        EXPECT_EQ(engine::Registry::instance().find(c.name), nullptr) << "not half-registered";
    }
}

TEST(Registry, ASecondClassUnderATakenNameIsAnErrorAndTheFirstStays) {
    const std::string error = registration_error<withref>("probe");
    EXPECT_NE(error.find("\"probe\""), std::string::npos) << error;
    // An error alone would not show which class holds the name. Creating by name and casting shows
    // that the entry still makes a probe and was not overwritten with withref.
    auto made = engine::Registry::instance().create("probe");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<enginetest::probe*>(made.get()), nullptr);
}

TEST(Registry, SharedStaticsResetToTheValueTheyAreDeclaredWith) {
    withref::lives = 1;
    withref::pace = 9;
    engine::Registry::instance().reset_statics();
    EXPECT_EQ(withref::lives, 7);
    EXPECT_EQ(withref::pace, 0.25f);
}

}  // namespace
