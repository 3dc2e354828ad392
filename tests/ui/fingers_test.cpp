// Several fingers at once: both sticks and FIRE held together, each finger on its own and each
// stick's knob drawn under its finger, and only the first finger down is the input model's
// pointer.
#include "platform/ui/fingers.h"

#include <gtest/gtest.h>

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/ui/held.h"
#include "platform/ui/layout.h"

namespace {

using engine::vec2;

struct FingersTest : ::testing::Test {
    engine::World w;
    ui::Layout layout;
    ui::Fingers fingers;

    engine::GameObject& element(const char* name, vec2 offset, vec2 size) {
        engine::GameObject& o = w.create(name);
        engine::UiElement& e = o.add_ui();
        e.anchor = {0.5f, 0.5f};
        e.size = size;
        o.set_local_position({offset, 0});
        return o;
    }
    void SetUp() override {
        // Move stick left, look stick right, FIRE in the middle (screen 1280 x 720).
        element("move", {-400, -150}, {200, 200}).ui()->stick_x = "JoyX";
        auto& look = element("look", {400, -150}, {200, 200});
        look.ui()->stick_x = "LookX";
        look.ui()->stick_y = "LookY";
        element("fire", {0, -250}, {120, 120}).ui()->hold = "shoot";
        layout.build(w, {1280, 720}, {1280, 720});
    }
    // Whether the stick named `name` has its knob drawn at `at` (to a thousandth of a pixel).
    ::testing::AssertionResult knob_at(const char* name, vec2 at) const {
        for (const ui::Box& b : layout.boxes()) {
            if (b.object->name() != name) continue;
            const vec2 k = ui::stick_look(b, fingers).knob;
            if (glm::distance(k, at) < 1e-3f) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << name << "'s knob is at " << k.x << "," << k.y;
        }
        return ::testing::AssertionFailure() << "no stick " << name;
    }
};

TEST_F(FingersTest, TwoSticksAndFireHeldTogetherEachByItsOwnFinger) {
    fingers.down(w, layout, 7, {240, 210});   // move stick centre
    fingers.down(w, layout, 3, {1040, 210});  // look stick centre
    fingers.down(w, layout, 9, {640, 110});   // FIRE
    fingers.move(w, layout, 7, {290, 210});   // half right
    fingers.move(w, layout, 3, {1040, 310});  // full up
    ui::ScreenControls s = fingers.screen();
    EXPECT_FLOAT_EQ(s.axes["JoyX"], 0.5f);
    EXPECT_FLOAT_EQ(s.axes["LookY"], 1.0f);
    EXPECT_FLOAT_EQ(s.axes["LookX"], 0.0f);
    EXPECT_TRUE(s.buttons.count("shoot"));

    // Lifting one finger lets go of its control only.
    fingers.up(w, layout, 3, {1040, 310});
    s = fingers.screen();
    EXPECT_FALSE(s.axes.count("LookY"));
    EXPECT_FLOAT_EQ(s.axes["JoyX"], 0.5f);
    EXPECT_TRUE(s.buttons.count("shoot"));
    fingers.cancel(w);
    EXPECT_TRUE(fingers.screen().axes.empty());
    EXPECT_EQ(fingers.count(), 0u);
}

TEST_F(FingersTest, EachHeldSticksKnobIsDrawnUnderItsOwnFinger) {
    // Sticks centred at (240, 210) and (1040, 210), radius 100; FIRE held by a third finger.
    fingers.down(w, layout, 7, {240, 210});
    fingers.down(w, layout, 3, {1040, 210});
    fingers.down(w, layout, 9, {640, 110});
    fingers.move(w, layout, 7, {290, 250});   // inside the rim: right under the finger
    fingers.move(w, layout, 3, {1440, 210});  // far past the rim: stops on it
    EXPECT_TRUE(knob_at("move", {290, 250}));
    EXPECT_TRUE(knob_at("look", {1140, 210}));
    EXPECT_TRUE(fingers.pressing(w.find("fire")));
    EXPECT_FALSE(fingers.pressing(w.find("move")));

    // The primary finger lifted: the other stick's knob stays under its finger, the freed one
    // comes back to the centre.
    ASSERT_EQ(fingers.primary_id(), 7);
    fingers.up(w, layout, 7, {290, 250});
    EXPECT_TRUE(knob_at("move", {240, 210}));
    EXPECT_TRUE(knob_at("look", {1140, 210}));
    fingers.move(w, layout, 3, {1040, 160});
    EXPECT_TRUE(knob_at("look", {1040, 160}));
}

TEST_F(FingersTest, OnlyTheFirstFingerDownIsTheInputsPointer) {
    fingers.down(w, layout, 1, {640, 600});  // on the world
    EXPECT_TRUE(w.input().pointer_held());
    EXPECT_EQ(fingers.primary_id(), 1);

    // A second finger on a stick moves the stick but not the input's pointer; one on the world
    // does nothing at all.
    fingers.down(w, layout, 2, {240, 210});
    fingers.move(w, layout, 2, {340, 210});
    fingers.down(w, layout, 4, {100, 650});
    EXPECT_EQ(fingers.count(), 2u);
    EXPECT_FLOAT_EQ(fingers.screen().axes["JoyX"], 1.0f);
    EXPECT_EQ(w.input().pointer_position(), vec2(640, 600));

    fingers.move(w, layout, 1, {600, 580});
    EXPECT_EQ(w.input().pointer_position(), vec2(600, 580));
    fingers.up(w, layout, 1, {600, 580});
    EXPECT_FALSE(w.input().pointer_held());

    // With the primary lifted, the next finger down is primary, even while the stick is held.
    EXPECT_EQ(fingers.primary_id(), std::nullopt);
    fingers.down(w, layout, 5, {700, 500});
    EXPECT_EQ(fingers.primary_id(), 5);
    EXPECT_TRUE(w.input().pointer_held());
    EXPECT_EQ(w.input().pointer_position(), vec2(700, 500));
}

}  // namespace
