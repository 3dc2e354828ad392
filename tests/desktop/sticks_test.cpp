// Two fingers on the two on-screen sticks, drawn by the window's presenter under a private X
// server: each knob shows under its own finger and neither is left at its stick's centre.
#ifdef ZF_HAVE_DESKTOP
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/virtual_display.h"
#include "platform/desktop/window.h"
#include "platform/render/presenter.h"
#include "platform/ui/fingers.h"
#include "ui/element.h"

namespace {

using engine::vec2;

int brightness_at(const std::vector<unsigned char>& px, glm::ivec2 size, vec2 p) {
    const std::size_t i = (std::size_t(p.y) * std::size_t(size.x) + std::size_t(p.x)) * 3;
    return px[i] + px[i + 1] + px[i + 2];
}

TEST(Sticks, TheWindowDrawsEachHeldKnobUnderItsOwnFinger) {
    desktop::VirtualDisplay display;
    std::string error, warn;
    if (!display.start(error)) GTEST_SKIP() << "no X server for the window: " << error;
    desktop::Window window;
    desktop::WindowOptions o;
    o.vsync = false;
    ASSERT_TRUE(window.open(o, error)) << error;
    render::Presenter presenter;
    ASSERT_TRUE(presenter.init("", ZF_SOURCE_DIR "/content", error, warn)) << error;

    // Dark bases on a world with nothing in it: the knobs are the only bright pixels.
    engine::World w;
    const glm::ivec2 fb = window.framebuffer();
    ASSERT_EQ(fb, glm::ivec2(1280, 720));
    w.input().set_screen(vec2(fb));
    for (auto [name, x] : {std::pair{"move", -400.0f}, std::pair{"look", 400.0f}}) {
        engine::UiElement& ui = *uitest::element(w, name, {0.5f, 0.5f}, {x, -100}, {200, 200}).ui();
        ui.stick_x = std::string(name) + "X";
        ui.stick_y = std::string(name) + "Y";
        ui.has_image = true;
        ui.image = {0.05f, 0.05f, 0.1f, 1};
    }
    presenter.layout(w, fb);
    ui::Fingers fingers;
    const vec2 move(240, 260), look(1040, 260);  // the sticks' centres
    const vec2 move_to = move + vec2(-60, 50), look_to = look + vec2(70, -40);
    fingers.down(w, presenter.ui(), 1, move);
    fingers.down(w, presenter.ui(), 2, look);
    fingers.move(w, presenter.ui(), 1, move_to);
    fingers.move(w, presenter.ui(), 2, look_to);
    presenter.draw(w, fb, fingers, nullptr);

    std::vector<unsigned char> px(std::size_t(fb.x) * std::size_t(fb.y) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, fb.x, fb.y, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    if (const char* keep = std::getenv("ZF_KEEP_SHOTS")) {
        EXPECT_TRUE(desktop::write_screenshot(std::string(keep) + "/sticks.png", fb, error))
            << error;
    }
    for (auto [where, finger] : {std::pair{"move", move_to}, std::pair{"look", look_to}})
        EXPECT_GT(brightness_at(px, fb, finger), 300) << where << " knob under its finger";
    // The knob has moved off each centre (it spans 45 px around the finger, 78 px away).
    for (auto [where, centre] : {std::pair{"move", move}, std::pair{"look", look}})
        EXPECT_LT(brightness_at(px, fb, centre), 120) << where << " stick's centre";
}

}  // namespace
#endif
