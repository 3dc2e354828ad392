// The key map and the on-screen controls reaching the input model.
#ifdef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <set>

#include "engine/base/input.h"
#include "platform/controls/controls.h"

using controls::Controls;
using controls::DeviceState;
using ui::ScreenControls;

namespace {

// The names the game hands the desktop (its own are the same).
const controls::ControlNames kNames{"joyX", "joyY", "JOYXm", "JOYYm", "shoot"};

// Only the keys in `held` report as down. The lambda keeps its own copy of the set, so the
// returned state stays valid after the argument is gone.
DeviceState keys(std::set<int> held) {
    DeviceState d;
    d.key_held = [held](int k) { return held.count(k) > 0; };
    return d;
}

// The two look values are checked against the axes "JOYXm" and "JOYYm". All four are compared
// exactly, which works because keys give whole steps of -1, 0 or 1.
struct KeyCase {
    const char* what;
    std::set<int> held;
    float joyX, joyY, lookX, lookY;
};
// Test names and failures show the case, not the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.what;
}

// Each KeyCase runs as a test of its own with a fresh Input and Controls, so no case inherits a
// held key from the one before.
class KeyMapTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapTest, KeysBecomeStickAxes) {
    const KeyCase& c = GetParam();
    engine::Input in;
    Controls controls(kNames);
    // The empty screen controls leave the axes to the keys, and `false` says this is not a car
    // level.
    controls.feed(keys(c.held), {}, false, in);
    EXPECT_EQ(in.axis("joyX"), c.joyX);
    EXPECT_EQ(in.axis("joyY"), c.joyY);
    EXPECT_EQ(in.axis("JOYXm"), c.lookX);
    EXPECT_EQ(in.axis("JOYYm"), c.lookY);
    // Letting go brings every axis back to rest.
    controls.feed(keys({}), {}, false, in);
    for (const char* a : {"joyX", "joyY", "JOYXm", "JOYYm"}) EXPECT_EQ(in.axis(a), 0) << a;
}

// Up and right are positive. Opposite keys add up to 0, and two directions at once are not scaled
// to unit length: W with D gives (1, 1), not (0.71, 0.71).
INSTANTIATE_TEST_SUITE_P(
    Wasd, KeyMapTest,
    ::testing::Values(KeyCase{"W forward", {GLFW_KEY_W}, 0, 1, 0, 0},
                      KeyCase{"S back", {GLFW_KEY_S}, 0, -1, 0, 0},
                      KeyCase{"A left", {GLFW_KEY_A}, -1, 0, 0, 0},
                      KeyCase{"D right", {GLFW_KEY_D}, 1, 0, 0, 0},
                      KeyCase{"W and D", {GLFW_KEY_W, GLFW_KEY_D}, 1, 1, 0, 0},
                      KeyCase{"A and D cancel", {GLFW_KEY_A, GLFW_KEY_D}, 0, 0, 0, 0},
                      KeyCase{"arrows look", {GLFW_KEY_LEFT, GLFW_KEY_UP}, 0, 0, -1, 1},
                      KeyCase{"move and look", {GLFW_KEY_S, GLFW_KEY_RIGHT}, 0, -1, 1, 0}));

TEST(Controls, SpaceFiresAndEscapeIsTheBackKey) {
    engine::Input in;
    Controls controls(kNames);
    controls.feed(keys({GLFW_KEY_SPACE, GLFW_KEY_ESCAPE}), {}, false, in);
    EXPECT_TRUE(in.key_down(engine::Key::Space));
    EXPECT_TRUE(in.button("shoot"));
    EXPECT_TRUE(in.key_down(engine::Key::Escape));
    // Ending the frame makes the next feed count as a new one. Space is down in both feeds, so it
    // is held but no longer newly pressed; Escape is down in the first and absent from the second,
    // which reads as its release.
    in.end_frame();
    controls.feed(keys({GLFW_KEY_SPACE}), {}, false, in);
    EXPECT_TRUE(in.key(engine::Key::Space));
    EXPECT_FALSE(in.key_down(engine::Key::Space)) << "held, not pressed again";
    EXPECT_TRUE(in.key_up(engine::Key::Escape));
}

TEST(Controls, QAndETiltTheAccelerometerSideways) {
    engine::Input in;
    // A sideways reading is set beforehand to show that the tilt keys replace x rather than add to
    // it: Q turns 0.25 into -kKeyTilt, while y keeps its -1. With both keys up x goes to 0, not
    // back to 0.25.
    in.set_acceleration({0.25f, -1, 0});
    Controls controls(kNames);
    controls.feed(keys({GLFW_KEY_Q}), {}, false, in);
    EXPECT_EQ(in.acceleration(), engine::vec3(-controls::kKeyTilt, -1, 0));
    controls.feed(keys({GLFW_KEY_E}), {}, false, in);
    EXPECT_EQ(in.acceleration().x, controls::kKeyTilt);
    controls.feed(keys({}), {}, false, in);
    EXPECT_EQ(in.acceleration(), engine::vec3(0, -1, 0));
}

TEST(Controls, GamepadSticksTriggerAndCarTilt) {
    engine::Input in;
    Controls controls(kNames);
    DeviceState pad;
    pad.pad = true;
    pad.pad_axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.1f;   // inside the dead zone
    pad.pad_axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -1.0f;  // pushed up
    pad.pad_axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = 1.0f;
    pad.pad_axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 0.8f;
    controls.feed(pad, {}, false, in);
    EXPECT_EQ(in.axis("joyX"), 0);
    // GLFW reports a stick pushed up as -1, so the sign is turned to match W, which gives +1.
    EXPECT_EQ(in.axis("joyY"), 1);
    EXPECT_EQ(in.axis("JOYXm"), 1);
    EXPECT_TRUE(in.button("shoot"));
    EXPECT_TRUE(in.key(engine::Key::Space));
    EXPECT_EQ(in.acceleration().x, 0) << "no tilt outside a car level";

    pad.pad_axes[GLFW_GAMEPAD_AXIS_LEFT_X] = -1.0f;
    pad.pad_buttons[GLFW_GAMEPAD_BUTTON_START] = true;
    // With the car flag set, the left stick's x goes to the accelerometer as well as to "joyX".
    // Start stands in for Escape.
    controls.feed(pad, {}, true, in);
    EXPECT_EQ(in.acceleration().x, -1);
    EXPECT_EQ(in.axis("joyX"), -1);
    EXPECT_TRUE(in.key_down(engine::Key::Escape));
}

TEST(Controls, DraggedScreenStickWinsAndOthersMayWriteBetweenFeeds) {
    engine::Input in;
    Controls controls(kNames);
    ScreenControls screen;
    screen.axes["joyX"] = -0.5f;
    screen.buttons.insert("shoot");
    // D alone would give "joyX" 1; the screen stick's -0.5 replaces it and is not added to it.
    controls.feed(keys({GLFW_KEY_D}), screen, false, in);
    EXPECT_EQ(in.axis("joyX"), -0.5f);
    EXPECT_TRUE(in.button("shoot"));

    // A script sets an axis the controls also drive: it stays until the controls change.
    in.set_axis("joyY", 0.75f);
    // This feed repeats the previous one exactly. Controls must write an axis only when its own
    // value for it changes; writing on every feed would put "joyY" back to 0 and undo the script's
    // 0.75.
    controls.feed(keys({GLFW_KEY_D}), screen, false, in);
    EXPECT_EQ(in.axis("joyY"), 0.75f);
    controls.feed(keys({GLFW_KEY_D}), {}, false, in);
    EXPECT_EQ(in.axis("joyX"), 1) << "the stick let go: the key counts again";
    EXPECT_FALSE(in.button("shoot"));

    // Names no key drives (the car's own stick, another hold button) rest when let go too.
    ScreenControls car;
    // Axis names are case-sensitive: "JoyX" is not the "joyX" in kNames. Nothing but the earlier
    // feed mentions it or "brake", so Controls has to remember the names a screen control drove in
    // order to reset them once they are missing.
    car.axes["JoyX"] = 0.8f;
    car.buttons.insert("brake");
    controls.feed(keys({}), car, true, in);
    EXPECT_EQ(in.axis("JoyX"), 0.8f);
    EXPECT_TRUE(in.button("brake"));
    controls.feed(keys({}), {}, true, in);
    EXPECT_EQ(in.axis("JoyX"), 0);
    EXPECT_FALSE(in.button("brake"));
}

TEST(Controls, KeysDriveTheNamesTheAppGives) {
    engine::Input in;
    // The names go by position: D drives the first and Space the last. W belongs to the second,
    // which is empty here, so its press must not end up on an axis called "".
    Controls controls({"walk", "", "", "", "trigger"});
    controls.feed(keys({GLFW_KEY_D, GLFW_KEY_W, GLFW_KEY_SPACE}), {}, false, in);
    EXPECT_EQ(in.axis("walk"), 1);
    EXPECT_TRUE(in.button("trigger"));
    EXPECT_EQ(in.axis("joyX"), 0) << "no name of its own";
    EXPECT_EQ(in.axis(""), 0) << "a name not given drives nothing";
    EXPECT_TRUE(in.key(engine::Key::Space)) << "engine keys need no name";
}

TEST(Controls, SwallowedKeyWaitsForItsRelease) {
    engine::Input in;
    Controls controls(kNames);
    // Escape counts as already down from here. The first feed still holds it and is ignored, the
    // empty feed ends the wait, and the third is a fresh press.
    controls.swallow_until_released(GLFW_KEY_ESCAPE);
    controls.feed(keys({GLFW_KEY_ESCAPE}), {}, false, in);
    EXPECT_FALSE(in.key(engine::Key::Escape));
    controls.feed(keys({}), {}, false, in);
    controls.feed(keys({GLFW_KEY_ESCAPE}), {}, false, in);
    EXPECT_TRUE(in.key_down(engine::Key::Escape));
}

}  // namespace
#endif
