// The UI skin read back from drawn frames under a private X server: a panel's corners are round,
// an icon comes from the atlas, FIRE is a disc, and an outlined stick shows on a white floor.
#ifdef ZF_HAVE_DESKTOP
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "platform/desktop/virtual_display.h"
#include "platform/desktop/window.h"
#include "platform/render/presenter.h"
#include "platform/ui/pointer.h"

using nlohmann::json;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Gl {
    std::unique_ptr<desktop::VirtualDisplay> display;
    desktop::Window window;
    render::Presenter presenter;
    std::string error;
    bool ok = false;
    Gl() {
        auto d = std::make_unique<desktop::VirtualDisplay>();
        if (d->start(error)) display = std::move(d);
        desktop::WindowOptions o;
        o.vsync = false;
        std::string warn;
        ok = window.open(o, error) && presenter.init("", ZF_SOURCE_DIR "/content", error, warn);
    }
};

class UiSkin : public ::testing::Test {
protected:
    static Gl& gl() {
        static Gl g;
        return g;
    }
    void SetUp() override {
        if (!gl().ok) GTEST_SKIP() << "no window for the skin tests: " << gl().error;
        engine::Registry::instance().reset_statics();
    }
    // One UI element (centred, `size` at the reference scale) over a flat background of
    // `back`, drawn; pixels are read back with y from the bottom.
    void draw(json ui, engine::vec4 back = {0, 0, 1, 1}) {
        auto content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
        const glm::ivec2 fb = gl().window.framebuffer();
        ASSERT_EQ(fb.x * 9, fb.y * 16) << "the checks assume a 16:9 window";
        content->add_scene(
            "skin",
            json{{"objects",
                  {{{"name", "back"},
                    {"ui", {{"size", {1280, 720}}, {"image", {back.x, back.y, back.z, back.w}}}}},
                   {{"name", "it"}, {"ui", std::move(ui)}}}}});
        world_ = std::make_unique<engine::World>(content);
        world_->load_scene_now("skin");
        world_->input().set_screen(engine::vec2(fb));
        world_->frame(1.0f / 60);
        ui::Pointer pointer;
        gl().presenter.layout(*world_, fb);
        gl().presenter.draw(*world_, fb, pointer, nullptr);
        w_ = fb.x;
        h_ = fb.y;
        scale_ = float(fb.x) / 1280;
        px_.resize(std::size_t(w_) * std::size_t(h_) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w_, h_, GL_RGB, GL_UNSIGNED_BYTE, px_.data());
    }
    // The pixel at reference offset (dx, dy) from the screen's centre.
    Rgb at(float dx, float dy) const {
        const int x = int(w_ * 0.5f + dx * scale_), y = int(h_ * 0.5f + dy * scale_);
        const unsigned char* p = &px_[(std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    static bool blue(Rgb c) { return c.b > 200 && c.r < 40 && c.g < 40; }
    static bool red(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
    std::unique_ptr<engine::World> world_;
    int w_ = 0, h_ = 0;
    float scale_ = 1;
    std::vector<unsigned char> px_;
};

TEST_F(UiSkin, APanelsCornersAreRoundAndItCastsAShadow) {
    const json panel = {
        {"size", {400, 200}}, {"image", {1, 0, 0, 1}}, {"radius", 40}, {"shadow", true}};
    draw(panel);
    EXPECT_TRUE(red(at(0, 0)));
    EXPECT_TRUE(red(at(-195, 0))) << "the edge's middle is the panel's";
    EXPECT_TRUE(red(at(0, 95)));
    EXPECT_TRUE(blue(at(-197, 97))) << "the corner is cut round";
    const Rgb under = at(0, -103);  // under the bottom edge: the drop shadow darkens the blue
    EXPECT_LT(under.b, 200);
    draw({{"size", {400, 200}}, {"image", {1, 0, 0, 1}}});  // no skin: a plain rectangle
    EXPECT_TRUE(red(at(-197, 97)));
    EXPECT_TRUE(blue(at(0, -103)));
}

TEST_F(UiSkin, FireIsADiscWithTheCrosshairFromTheAtlas) {
    const json fire = {{"size", {168, 168}},
                       {"image", {0.886, 0.231, 0.231, 1}},
                       {"radius", 84},
                       {"outline", 3},
                       {"icon", "crosshair"}};
    draw(fire);
    EXPECT_TRUE(blue(at(-80, 80))) << "the square's corner is outside the disc";
    EXPECT_TRUE(red(at(-78, 0)));
    EXPECT_TRUE(red(at(0, -78)));
    // The crosshair glyph: light and dark strokes over the red near the centre.
    int light = 0, dark = 0;
    for (int y = -60; y <= 60; y += 2)
        for (int x = -60; x <= 60; x += 2) {
            const Rgb c = at(float(x), float(y));
            if (c.r > 200 && c.g > 200 && c.b > 200) ++light;
            if (c.r < 60 && c.g < 60 && c.b < 60) ++dark;
        }
    EXPECT_GT(light, 40) << "the glyph's paper strokes";
    EXPECT_GT(dark, 40) << "the glyph's ink outline";
    // An icon name the atlas lacks is a content error, not a blank button.
    auto content = std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content");
    content->add_scene("bad", json{{"objects", {{{"name", "b"}, {"ui", {{"icon", "kinfe"}}}}}}});
    try {
        content->scene("bad");
        ADD_FAILURE() << "an unknown icon loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("kinfe"), std::string::npos) << e.what();
    }
}

TEST_F(UiSkin, AnOutlinedStickShowsOnAWhiteFloor) {
    const json stick = {{"size", {220, 220}},
                        {"image", {1, 1, 1, 0.25}},
                        {"stick", {{"x", "joyX"}, {"y", "joyY"}}},
                        {"outline", 3}};
    auto darkest = [&] {
        int d = 765;
        for (int x = -130; x <= 130; ++x) {
            const Rgb c = at(float(x), 0);
            d = std::min(d, c.r + c.g + c.b);
        }
        return d;
    };
    draw(stick, {1, 1, 1, 1});
    EXPECT_LT(darkest(), 200) << "the ink ring stands out from snow";
    json plain = stick;
    plain.erase("outline");
    draw(plain, {1, 1, 1, 1});
    EXPECT_GT(darkest(), 600) << "without the outline the stick is white on white";
}

}  // namespace
#endif
