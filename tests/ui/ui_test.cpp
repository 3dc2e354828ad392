// Screen UI: where elements sit on the screen, what a press on them does, and how the on-screen
// controls reach the input model.
#include <gtest/gtest.h>

#include <cmath>

#include "element.h"
#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/ui/control_feed.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer.h"

using engine::vec2;
using UiLayout = ui::Layout;
using UiPointer = ui::Pointer;

namespace {

// Counts calls of its operation "hit".
class clickprobe : public engine::Component {
public:
    // One counter for all instances, so it outlives a click and a test case; tests set it to 0
    // right before the clicks they count.
    inline static int hits = 0;
    static void reflect(engine::ClassBuilder<clickprobe>& b) {
        // Buttons reach this method through the string "hit", which must match the button's
        // operation field; a name with no op here, such as "missing", can't be called.
        b.op("hit", &clickprobe::hit);
        b.shared("hits", &clickprobe::hits);
    }
    void hit() { ++hits; }
};
// The registered name, not the class name, is what button() below writes into the button's
// component field.
ZF_COMPONENT(clickprobe, "ui_clickprobe");

using uitest::element;

// Compares within a thousandth of a pixel, since scaled positions are float products; `what` tells
// which of a test's checks failed.
void expect_near(vec2 got, vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// The first row of vectors is the input, with anchor as a fraction of the window from its bottom
// left and offset and size in reference units; the second row is the expected result in window
// pixels.
struct LayoutCase {
    const char* what;
    vec2 window, anchor, offset, size;
    vec2 center, box;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The scale is the smaller of width/1280 and height/720. At 2560 x 1440 it is 2, so anchor (1, 0)
// with offset (-100, 50) lands at (2560 - 200, 0 + 100) = (2360, 100). At 1280 x 1440 it is min(1,
// 2) = 1, so the offset stays 10 pixels.
TEST_P(LayoutTest, PlacesFromAnchorOffsetAndWindowScale) {
    const LayoutCase& c = GetParam();
    engine::World w;
    element(w, "e", c.anchor, c.offset, c.size);
    UiLayout layout;
    layout.build(w, c.window, {1280, 720});
    // Stops the test here on a wrong count, because the next lines index the first box.
    ASSERT_EQ(layout.boxes().size(), 1u);
    expect_near(layout.boxes()[0].center, c.center, "center");
    expect_near(layout.boxes()[0].size, c.box, "size");
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTest,
                         ::testing::Values(LayoutCase{"reference window",
                                                      {1280, 720},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 60},
                                                      {640, 360},
                                                      {200, 60}},
                                           LayoutCase{"double size, bottom right",
                                                      {2560, 1440},
                                                      {1, 0},
                                                      {-100, 50},
                                                      {100, 40},
                                                      {2360, 100},
                                                      {200, 80}},
                                           LayoutCase{"tall window, top left: the width's scale",
                                                      {1280, 1440},
                                                      {0, 1},
                                                      {10, -10},
                                                      {20, 20},
                                                      {10, 1430},
                                                      {20, 20}}));

TEST(UiLayout, ChildrenSitInTheirParentAndTakeItsScale) {
    engine::World w;
    // Centred at (200, 100), the panel covers 0..400 x 0..200, so its top right is (400, 200) and
    // the corner's offset of -10 puts it at x 390.
    auto& panel = element(w, "panel", {0, 0}, {200, 100}, {400, 200});
    auto& corner = element(w, "corner", {1, 1}, {-10, 0}, {20, 20}, &panel);
    auto& hidden = element(w, "hidden", {0.5f, 0.5f}, {0, 0}, {10, 10}, &panel);
    hidden.set_active(false);
    UiLayout layout;
    layout.build(w, {1280, 720}, {1280, 720});
    ASSERT_EQ(layout.boxes().size(), 2u) << "inactive elements are not laid out";
    expect_near(layout.find(&corner)->center, {390, 200}, "at the parent's top right");

    // A bar shrunk by its x scale: it and its children shrink about its centre.
    panel.set_local_scale({0.5f, 1, 1});
    // The boxes are a snapshot, so the new scale shows only after another build. The panel now
    // covers x 100..300; the corner's offset shrinks to -5, giving 300 - 5 = 295.
    layout.build(w, {1280, 720}, {1280, 720});
    expect_near(layout.find(&panel)->size, {200, 200}, "scaled panel");
    expect_near(layout.find(&corner)->center, {295, 200}, "offset scaled with the parent");
    expect_near(layout.find(&corner)->size, {10, 20}, "size scaled with the parent");
}

struct PointerTest : ::testing::Test {
    engine::World w;
    UiLayout layout;
    UiPointer pointer;
    engine::GameObject* target = nullptr;
    // The target has to exist before button() is called, which takes a weak reference to it.
    void SetUp() override {
        engine::Registry::instance().reset_statics();
        target = &w.create("target");
        target->add<clickprobe>();
    }
    engine::GameObject& button(const char* name, vec2 offset) {
        auto& b = element(w, name, {0.5f, 0.5f}, offset, {200, 100});
        b.ui()->has_button = true;
        b.ui()->button.component = "ui_clickprobe";
        b.ui()->button.operation = "hit";
        // The button doesn't own its target, so a test can destroy the target while the button
        // stays.
        b.ui()->button.target_object = target->weak_from_this();
        return b;
    }
    // Call after the elements are made and before any pointer call, which looks them up in these
    // boxes. The window equals the reference size, so one unit is one pixel.
    void lay_out() { layout.build(w, {1280, 720}, {1280, 720}); }
    // Each press is paired with a release, so the shared pointer holds nothing when the next click
    // starts.
    void click(vec2 down, vec2 up) {
        pointer.press(w, layout, down);
        pointer.release(w, layout, up);
    }
};

TEST_F(PointerTest, ButtonCallsItsOperationOnlyForAClickInside) {
    button("go", {0, 0});  // 540..740 x 310..410
    lay_out();
    struct {
        const char* what;
        vec2 down, up;
        int hits;
    } cases[] = {
        {"press and lift inside", {640, 360}, {700, 400}, 1},
        {"lifted outside", {640, 360}, {900, 360}, 0},
        {"pressed outside, lifted inside", {100, 100}, {640, 360}, 0},
    };
    for (auto& c : cases) {
        clickprobe::hits = 0;
        click(c.down, c.up);
        EXPECT_EQ(clickprobe::hits, c.hits) << c.what;
    }
}

TEST_F(PointerTest, PressesBesideTheUiAreTheWorldsFinger) {
    button("go", {0, 0});
    lay_out();
    pointer.press(w, layout, {640, 360});
    EXPECT_FALSE(w.input().pointer_held()) << "the button took the press";
    pointer.release(w, layout, {640, 360});
    pointer.press(w, layout, {100, 600});
    // No frame runs between the press and this check, so the pressed edge is read while still
    // fresh; the released edge below likewise.
    EXPECT_TRUE(w.input().pointer_pressed());
    EXPECT_EQ(w.input().pointer_position(), vec2(100, 600));
    pointer.release(w, layout, {120, 610});
    EXPECT_TRUE(w.input().pointer_released());
    EXPECT_FALSE(w.input().pointer_held());
}

TEST_F(PointerTest, TopmostElementTakesTheClickAndAGoneTargetIsHarmless) {
    // Drawn first, so underneath; a click on it would find no such operation.
    button("under", {0, 0}).ui()->button.operation = "missing";
    // Covers x 590..790 and "under" covers 540..740, so the click at x 700 is inside both and only
    // the drawing order decides. Had "under" taken it, the failed call count would not be 0.
    button("over", {50, 0});
    lay_out();
    clickprobe::hits = 0;
    click({700, 360}, {700, 360});
    EXPECT_EQ(clickprobe::hits, 1);
    EXPECT_EQ(pointer.failed_calls(), 0);
    // Only the target goes, so the same click still lands on "over". Its call finds no object: the
    // hits stay at 1 and the failure is counted instead.
    w.destroy(*target);
    w.frame(1.0f / 60);
    lay_out();
    click({700, 360}, {700, 360});
    EXPECT_EQ(clickprobe::hits, 1);
    EXPECT_EQ(pointer.failed_calls(), 1);
}

TEST_F(PointerTest, StickReportsItsDeflectionAndHoldItsName) {
    auto& stick = element(w, "stick", {0, 0}, {200, 200}, {200, 200});  // centre (200,200), r 100
    stick.ui()->stick_x = "joyX";
    stick.ui()->stick_y = "joyY";
    auto& fire = element(w, "fire", {1, 0}, {-100, 100}, {120, 120});
    fire.ui()->hold = "shoot";
    lay_out();

    // 50 pixels right of the centre with a radius of 100 gives 0.5 on x and 0 on y.
    pointer.press(w, layout, {250, 200});
    EXPECT_FLOAT_EQ(pointer.screen().axes.at("joyX"), 0.5f);
    EXPECT_FLOAT_EQ(pointer.screen().axes.at("joyY"), 0);
    // Dragged past the rim, even outside the stick's box: full deflection, length 1.
    pointer.move(w, layout, {500, 500});
    // The finger is (300, 300) from the centre, about 424 pixels away. The direction is kept and
    // the length cut to 1, so each axis reads 1/√2, about 0.707.
    EXPECT_FLOAT_EQ(pointer.screen().axes.at("joyX"), std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(pointer.screen().axes.at("joyY"), std::sqrt(0.5f));
    EXPECT_TRUE(pointer.knob(&stick).has_value());
    pointer.release(w, layout, {500, 500});
    // A released stick's names are gone, not left at 0, which lets ControlFeed fall back to a
    // device's value for them.
    EXPECT_TRUE(pointer.screen().axes.empty());

    // The centre of "fire": anchor (1280, 0) plus offset (-100, 100).
    pointer.press(w, layout, {1180, 100});
    EXPECT_EQ(pointer.screen().buttons.count("shoot"), 1u);
    pointer.move(w, layout, {600, 300});
    EXPECT_EQ(pointer.screen().buttons.count("shoot"), 1u) << "held until lifted";
    pointer.release(w, layout, {600, 300});
    EXPECT_TRUE(pointer.screen().buttons.empty());
}

TEST(ControlFeed, ScreenWinsOverDevicesAndWritesOnlyChanges) {
    engine::Input in;
    ui::ControlFeed feed;
    ui::DeviceControls keys;
    keys.axes["joyX"] = 1;
    ui::ScreenControls screen;
    screen.axes["joyX"] = -0.25f;
    screen.axes["steer"] = 0.5f;
    screen.buttons.insert("shoot");
    // Both sources name joyX, with 1 from the keys and -0.25 from the screen; steer comes from the
    // screen alone.
    feed.feed(keys, screen, in);
    EXPECT_EQ(in.axis("joyX"), -0.25f) << "the finger on the stick wins";
    EXPECT_EQ(in.axis("steer"), 0.5f);
    EXPECT_TRUE(in.button("shoot"));

    // Another feeder's value stands while the feed reports the same as before.
    in.set_axis("steer", 0.9f);
    // The feed compares with what it last reported, not with the input's present value: steer is
    // still 0.5 to it, so nothing is written and 0.9 stays.
    feed.feed(keys, screen, in);
    EXPECT_EQ(in.axis("steer"), 0.9f);

    // The stick let go: its names come back to the keys' value or to rest.
    feed.feed(keys, {}, in);
    // The keys still report joyX, so it returns to 1. No source names steer any more, which counts
    // as a change and writes 0 over the other feeder's 0.9.
    EXPECT_EQ(in.axis("joyX"), 1);
    EXPECT_EQ(in.axis("steer"), 0);
    EXPECT_FALSE(in.button("shoot"));
    // Puts joyX to rest although the keys' last report was 1.
    feed.release_all(in);
    EXPECT_EQ(in.axis("joyX"), 0);
}

}  // namespace
