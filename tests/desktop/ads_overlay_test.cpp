// The ads overlay: a rewarded video pays only when watched to its end.
#ifdef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/ads.h"
#include "platform/render/ads_overlay.h"

using engine::vec2;
using render::AdsOverlay;

namespace {

// Each test plays the game loop by hand: it changes the simulated network, then calls
// overlay.update so the overlay takes the change up. The handler records event names in order, so
// a test can check what was reported and how often.
struct AdsOverlayTest : ::testing::Test {
    engine::SimulatedAds ads;
    AdsOverlay overlay;
    std::vector<std::string> events;
    const vec2 window{1280, 720};
    void SetUp() override {
        ads.set_handler(engine::AdEvents::RewardedVideo, {},
                        [this](const std::string& e, const std::string&) { events.push_back(e); });
    }
    // Setting the flag directly stands in for a finished load. The overlay shows the video after
    // its next update, not at the show call.
    void show_video() {
        ads.video_ready = true;
        ads.show_rewarded_video();
        overlay.update(&ads, 1.0f / 60);
        ASSERT_TRUE(overlay.showing_video());
    }
    void click_close() {
        vec2 mn, mx;
        overlay.close_button(window, 1, mn, mx);
        overlay.press((mn + mx) * 0.5f, window, 1);
        overlay.release(&ads, (mn + mx) * 0.5f, window, 1);
    }
};

TEST_F(AdsOverlayTest, VideoWatchedToTheEndCompletes) {
    show_video();
    // 299 steps of 1/60 come to about 4.98 s. The 1/30 step after them reaches about 5.02 s, far
    // enough past the end that float rounding in the sum can't matter.
    for (int i = 0; i < 299; ++i) overlay.update(&ads, 1.0f / 60);
    EXPECT_TRUE(overlay.showing()) << "just short of five seconds";
    EXPECT_TRUE(events.empty());
    overlay.update(&ads, 1.0f / 30);
    EXPECT_FALSE(overlay.showing());
    EXPECT_FALSE(ads.showing_video());
    EXPECT_EQ(events,
              (std::vector<std::string>{"onRewardedVideoCompleted", "onRewardedVideoClosed"}));
}

TEST_F(AdsOverlayTest, ClosingEarlyGrantsNothing) {
    show_video();
    overlay.update(&ads, 2);
    // A press that slides off the close button is not a click.
    vec2 mn, mx;
    overlay.close_button(window, 1, mn, mx);
    overlay.press((mn + mx) * 0.5f, window, 1);
    overlay.release(&ads, {10, 10}, window, 1);
    EXPECT_TRUE(overlay.showing());
    click_close();
    EXPECT_FALSE(overlay.showing());
    EXPECT_EQ(events, (std::vector<std::string>{"onRewardedVideoClosed"}));
    // Nothing more arrives however long the game goes on.
    overlay.update(&ads, 10);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AdsOverlayTest, LoadedAdsAreReadyByTheNextFrame) {
    ads.load_rewarded_video("video-unit");
    EXPECT_FALSE(ads.rewarded_video_ready());
    overlay.update(&ads, 1.0f / 60);
    EXPECT_TRUE(ads.rewarded_video_ready());
    ads.show_rewarded_video();
    overlay.update(&ads, 1.0f / 60);
    EXPECT_TRUE(overlay.showing_video());
    EXPECT_FALSE(ads.video_ready) << "spent by showing, not filled again without a load";
}

TEST_F(AdsOverlayTest, InterstitialCountsDownAndClosesItself) {
    ads.load_interstitial("unit");
    // Updates of zero length let the load and the show take effect without using up the countdown,
    // so remaining() still equals the full constant.
    overlay.update(&ads, 0);
    ads.show_interstitial();
    overlay.update(&ads, 0);
    EXPECT_TRUE(overlay.showing());
    EXPECT_FLOAT_EQ(overlay.remaining(), AdsOverlay::kInterstitialSeconds);
    overlay.update(&ads, AdsOverlay::kInterstitialSeconds);
    EXPECT_FALSE(overlay.showing());
    EXPECT_FALSE(ads.showing_interstitial());
}

TEST_F(AdsOverlayTest, AdEndedElsewhereTakesTheOverlayDown) {
    show_video();
    // The network ends the video here, so its own completed and closed events make the two
    // expected below. A report from the overlay as well would raise the count.
    ads.finish_video(true);  // an input script's "ad rewarded completed"
    overlay.update(&ads, 1.0f / 60);
    EXPECT_FALSE(overlay.showing());
    EXPECT_EQ(events.size(), 2u) << "reported once, by the network";
}

}  // namespace
#endif
