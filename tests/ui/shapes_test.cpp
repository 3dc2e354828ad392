// Screens of every shape from 4:3 to 21:9: the reference layout scaled to fit, full-screen panels
// covering the screen, elements cut by the screen's shape moved in whole, elements put away off
// the screen left there, and sticks and buttons never smaller than a thumb.
#include <gtest/gtest.h>

#include "element.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/ui/layout.h"

namespace {

using engine::vec2;

using uitest::element;

const vec2 kReference{1280, 720};

TEST(UiShapes, AFullScreenPanelCoversEveryShapeAndItsCornersAreTheScreens) {
    for (vec2 screen : {vec2(1024, 768), vec2(1280, 720), vec2(2400, 1080), vec2(2520, 1080)}) {
        engine::World w;
        auto& panel = element(w, "panel", {0.5f, 0.5f}, {0, 0}, kReference);
        auto& stick = element(w, "stick", {0, 0}, {150, 150}, {200, 200}, &panel);
        ui::Layout layout;
        layout.build(w, screen, kReference);
        const float s = std::min(screen.x / kReference.x, screen.y / kReference.y);
        EXPECT_EQ(layout.find(&panel)->size, screen) << screen.x << "x" << screen.y;
        EXPECT_EQ(layout.find(&stick)->center, vec2(150 * s)) << screen.x << "x" << screen.y;
        EXPECT_EQ(layout.find(&stick)->size, vec2(200 * s)) << screen.x << "x" << screen.y;
    }
}

TEST(UiShapes, CutElementsMoveInWholeAndElementsPutAwayStayAway) {
    engine::World w;
    auto& corner = element(w, "corner", {1, 1}, {0, 0}, {100, 100});       // half off two edges
    auto& wide = element(w, "wide", {0.5f, 1}, {0, -20}, {1000, 60});      // too wide for 4:3
    auto& away = element(w, "away", {0.5f, 0.5f}, {0, 1000}, {300, 100});  // hidden above
    ui::Layout layout;
    layout.build(w, {1024, 768}, kReference);  // scale 0.8
    EXPECT_EQ(layout.find(&corner)->center, vec2(1024 - 40, 768 - 40));
    EXPECT_EQ(layout.find(&wide)->center, vec2(512, 768 - 24));
    EXPECT_EQ(layout.find(&away)->center, vec2(512, 384 + 800));
}

TEST(UiShapes, SticksAndButtonsKeepAThumbsSizeWhenTheDensityIsKnown) {
    engine::World w;
    auto& button = element(w, "button", {0.5f, 0.5f}, {0, 0}, {120, 20});
    button.ui()->has_button = true;
    auto& stick = element(w, "stick", {0, 0}, {100, 100}, {60, 60});
    stick.ui()->stick_x = "x";
    auto& label = element(w, "label", {1, 0}, {-100, 100}, {20, 20});  // not for a thumb
    ui::Layout layout;
    layout.build(w, kReference, kReference);
    EXPECT_EQ(layout.find(&button)->size, vec2(120, 20)) << "density unknown: as laid out";
    layout.build(w, kReference, kReference, 10);  // 10 pixels a millimetre
    EXPECT_EQ(layout.find(&button)->size, vec2(120, ui::Layout::kButtonMm * 10));
    EXPECT_EQ(layout.find(&stick)->size, vec2(ui::Layout::kStickMm * 10));
    EXPECT_EQ(layout.find(&label)->size, vec2(20, 20));
}

}  // namespace
