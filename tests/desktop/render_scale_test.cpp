// The 3D view's resolution: capped by the quality, lowered by long frames and raised by short
// ones under the automatic quality, never by a few stalls.
#include <gtest/gtest.h>

#include "platform/render/render_scale.h"

namespace {

using render::RenderScale;

TEST(RenderScale, QualityCapsTheViewsPixels) {
    const glm::ivec2 phone(2532, 1170);  // 844 x 390 CSS pixels at 3 device pixels each
    struct Case {
        int quality;
        float pixels;  // most the view may have
    } cases[] = {{RenderScale::Auto, 1.2e6f},
                 {RenderScale::Low, 0.45e6f},
                 {RenderScale::Medium, 0.9e6f},
                 {RenderScale::High, 2532.0f * 1170},
                 {17, 1.2e6f}};  // unknown: automatic
    for (const Case& c : cases) {
        RenderScale s;
        s.set_quality(c.quality);
        const float k = s.scale(phone);
        EXPECT_NEAR(k * k * 2532 * 1170, c.pixels, c.pixels * 1e-3f) << "quality " << c.quality;
        EXPECT_FLOAT_EQ(s.scale({640, 360}), 1) << "a small screen is drawn whole";
    }
}

TEST(RenderScale, AutomaticQualityFollowsTheFrameTime) {
    const glm::ivec2 screen(640, 360);
    RenderScale s;
    for (int i = 0; i < 29; ++i) s.frame(0.2f);
    EXPECT_FLOAT_EQ(s.scale(screen), 1) << "a few long frames move nothing";
    for (int i = 0; i < 30 * 20; ++i) s.frame(0.1f);
    EXPECT_FLOAT_EQ(s.scale(screen), RenderScale::kLeast) << "slow frames: down to the least";
    for (int i = 0; i < 30 * 20; ++i) s.frame(1 / 60.0f);
    EXPECT_FLOAT_EQ(s.scale(screen), 1) << "short frames: back to whole";
    for (int i = 0; i < 30 * 5; ++i) s.frame(1 / 40.0f);
    EXPECT_FLOAT_EQ(s.scale(screen), 1) << "between the bounds nothing moves";

    RenderScale fixed;
    fixed.set_quality(RenderScale::Medium);
    for (int i = 0; i < 30 * 20; ++i) fixed.frame(0.1f);
    EXPECT_FLOAT_EQ(fixed.adapt(), 1) << "a chosen quality does not adapt";
    s.set_quality(RenderScale::Auto);
    for (int i = 0; i < 30 * 3; ++i) s.frame(0.1f);
    s.set_quality(RenderScale::Auto);
    EXPECT_LT(s.adapt(), 1) << "setting the same quality again keeps what was learnt";
}

}  // namespace
