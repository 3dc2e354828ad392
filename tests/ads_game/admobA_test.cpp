// The ads driver against the simulated network, driven through the frame loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "game/ads/admobA.h"
#include "game/gamestate/gameOn.h"

using engine::GameObject;
using engine::World;
using game::admobA;
using game::gameOn;
using json = nlohmann::json;
using Calls = std::vector<std::string>;

namespace {

// One frame of a 60 Hz loop. The timed test further down expects one step for each frame of this
// length, so its frame numbers are step numbers too.
constexpr float kDt = 1.0f / 60;

// Each id has a value of its own, so an id handed to the wrong kind of ad shows up in the expected
// call strings.
const json kSettings = {{"ads",
                         {{"app_id", "APP"},
                          {"banner", "BAN"},
                          {"interstitial", "INT"},
                          {"video", "VID"},
                          {"native", "NAT"}}}};

// The calls one admobA makes before any request its flags lead to, in this order. Its size, six,
// is also the offset at which the flag tests start reading, so a new setup call has to be added
// here.
const Calls kSetup = {"create_ad_properties",      "set_handler banner",
                      "set_handler interstitial",  "set_handler rewarded_video",
                      "set_handler native_banner", "initialise APP test_mode=off"};

// Content with settings and no scenes, enough for a World whose objects are created by hand.
std::shared_ptr<engine::Content> content_with(const json& settings) {
    auto c = std::make_shared<engine::Content>();
    c->project().settings = settings;
    return c;
}

Calls since(const Calls& all, std::size_t from) {
    // The offset is clamped to the list's size: a log shorter than the setup gives an empty list
    // and a readable mismatch, not an iterator past the end.
    return Calls(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
}

int count(const Calls& calls, const std::string& what) {
    int n = 0;
    // Whole strings are compared, so a call logged with arguments counts only if they are given
    // too.
    for (auto& c : calls) n += c == what;
    return n;
}

class Ads : public ::testing::Test {
protected:
    // The gameOn flags are statics that outlive a World, so a grant left by one test would
    // otherwise be seen by the next.
    void SetUp() override { engine::Registry::instance().reset_statics(); }

    // Built with the fixture, before SetUp resets the statics; no component is added to it until
    // the test body runs. Tests that go through a table of cases build a fresh World per case
    // instead.
    World w{content_with(kSettings)};
    engine::SimulatedAds& net() { return *w.simulated_ads(); }

    admobA& add(const std::string& name = "ads") { return w.create(name).add<admobA>(); }
};

TEST_F(Ads, EveryStartSetsUpThePluginFromTheSettings) {
    struct Case {
        json settings;
        std::string init, banner;
    };
    const Case cases[] = {
        {kSettings, "initialise APP test_mode=off", "BAN"},
        // Settings without ads ids: empty ids, no crash.
        {json::object(), "initialise \"\" test_mode=off", ""},
        {{{"ads", {{"app_id", 7}}}}, "initialise \"\" test_mode=off", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        World wc(content_with(c.settings));
        admobA& a = wc.create("a").add<admobA>();
        // A second object in the same world shows that the setup belongs to each object and is not
        // done once per world.
        wc.create("b").add<admobA>();
        wc.frame(kDt);
        Calls want = kSetup;
        // Only the last setup call carries the app id. A missing id and one of the wrong type, the
        // number 7, both come out as an empty string, printed as a pair of quotes.
        want.back() = c.init;
        Calls twice = want;
        // The two setups are expected as whole blocks, one object after the other, never
        // interleaved.
        twice.insert(twice.end(), want.begin(), want.end());
        EXPECT_EQ(wc.simulated_ads()->calls(), twice);
        EXPECT_EQ(a.bannerID, c.banner);
    }
}

TEST_F(Ads, StartRequestsFollowTheFlags) {
    struct Case {
        const char* what;
        void (*set)(admobA&);
        bool interstitial_ready, video_ready;
        Calls calls;  // after the setup
        // The load flags after the start: one stays set when a load was requested and is cleared
        // when the ad was already there. With interstitial_ready true, inter_load goes from true
        // to false and no load call follows.
        bool inter_load, video_load;
    };
    const Case cases[] = {
        {"nothing", [](admobA&) {}, false, false, {}, false, false},
        {"interstitial to load",
         [](admobA& a) { a.inter_load = true; },
         false,
         false,
         {"interstitial_ready", "load_interstitial INT"},
         true,
         false},
        {"interstitial already loaded",
         [](admobA& a) { a.inter_load = true; },
         true,
         false,
         {"interstitial_ready"},
         false,
         false},
        {"two banners under one name",
         [](admobA& a) { a.bannerup_load = a.bannerdown_load = true; },
         false,
         false,
         {"show_banner BAN top_center 0 defaultBanner",
          "show_banner BAN bottom_center 0 defaultBanner"},
         false,
         false},
        {"native banners",
         [](admobA& a) { a.netiveup_load = a.netivedown_load = a.netivecenter_load = true; },
         false,
         false,
         {"show_native_banner NAT 320 280 top_center 0 defaultNativeBanner",
          "show_native_banner NAT 320 280 bottom_center 0 defaultNativeBanner",
          "show_native_banner NAT 320 280 middle_center 0 defaultNativeBanner"},
         false,
         false},
        {"removals",
         [](admobA& a) { a.remove_banner = a.removenative = true; },
         false,
         false,
         {"remove_banner defaultBanner", "remove_banner mybanner",
          "remove_native_banner defaultNativeBanner"},
         false,
         false},
        {"video to load",
         [](admobA& a) { a.video_load = true; },
         false,
         false,
         {"rewarded_video_ready", "load_rewarded_video VID"},
         false,
         true},
        {"video already loaded",
         [](admobA& a) { a.video_load = true; },
         false,
         true,
         {"rewarded_video_ready"},
         false,
         false},
        {"all, in order",
         [](admobA& a) {
             // The order of these assignments doesn't matter; the calls come in the start's own
             // order. The banner is shown and then removed within the same start, since removals
             // follow the shows.
             a.inter_load = a.bannerup_load = a.netivecenter_load = a.remove_banner = true;
             a.removenative = a.video_load = true;
         },
         false,
         false,
         {"interstitial_ready", "load_interstitial INT",
          "show_banner BAN top_center 0 defaultBanner",
          "show_native_banner NAT 320 280 middle_center 0 defaultNativeBanner",
          "remove_banner defaultBanner", "remove_banner mybanner",
          "remove_native_banner defaultNativeBanner", "rewarded_video_ready",
          "load_rewarded_video VID"},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World wc(content_with(kSettings));
        // Readiness has to be set before the first frame, because the start asks for it there.
        wc.simulated_ads()->interstitial_is_ready = c.interstitial_ready;
        wc.simulated_ads()->video_ready = c.video_ready;
        admobA& a = wc.create("ads").add<admobA>();
        // The flags are set after add and still count, as the start runs in the frame below and
        // not in add.
        c.set(a);
        wc.frame(kDt);
        EXPECT_EQ(since(wc.simulated_ads()->calls(), kSetup.size()), c.calls);
        EXPECT_EQ(a.inter_load, c.inter_load);
        EXPECT_EQ(a.video_load, c.video_load);
    }
}

// The offer (a press on the object, or the bound adclick) shows at most one video per object, and
// none when a video was already loaded at the object's start.
TEST_F(Ads, RewardedVideoIsOfferedOncePerObject) {
    struct Case {
        const char* what;
        bool video_load, ready_at_start;
        // One entry per offer, so the length of the list is the number of offers made.
        std::vector<bool> ready_at_offer;
        bool by_press;
        int shown;
    };
    // An offer that finds nothing ready doesn't use up the object's one video: false then true
    // still shows one. A video ready at the start clears video_load, which leaves the object like
    // the last case, with nothing to show.
    const Case cases[] = {
        {"press shows the loaded video", true, false, {true}, true, 1},
        {"adclick shows the loaded video", true, false, {true}, false, 1},
        {"a second offer, another video ready", true, false, {true, true}, true, 1},
        {"nothing ready, then ready", true, false, {false, true}, false, 1},
        {"ready already at start", true, true, {true, true}, true, 0},
        {"no video on this object", false, false, {true}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World wc(content_with(kSettings));
        engine::SimulatedAds& ads = *wc.simulated_ads();
        ads.video_ready = c.ready_at_start;
        GameObject& o = wc.create("ads");
        o.add<admobA>().video_load = c.video_load;
        wc.frame(kDt);
        int shown = 0;
        for (bool ready : c.ready_at_offer) {
            ads.video_ready = ready;
            if (c.by_press) {
                // The press is held across a frame so that the frame loop sees it before the
                // release.
                wc.press(&o);
                wc.frame(kDt);
                wc.release();
            } else {
                wc.call(o, "admobA", "adclick");
            }
            wc.frame(kDt);
            if (ads.showing_video()) {
                ++shown;
                // The video is ended before the next offer, so it can't be counted a second time.
                ads.finish_video(false);
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(Ads, OnlyAVideoWatchedToItsEndGrantsTheSecondChance) {
    struct Case {
        bool completed;
        bool reset_A;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {true,
         true,
         {"handler onRewardedVideoEvent---onRewardedVideoCompleted  rewarded: ",
          "handler onRewardedVideoEvent---onRewardedVideoClosed  rewarded: "}},
        {false, false, {"handler onRewardedVideoEvent---onRewardedVideoClosed  rewarded: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        // SetUp runs once per test, not per case: without this the first case's grant would still
        // be set when the second checks that reset_A is false.
        engine::Registry::instance().reset_statics();
        World wc(content_with(kSettings));
        GameObject& o = wc.create("ads");
        o.add<admobA>().video_load = true;
        wc.frame(kDt);
        wc.simulated_ads()->video_ready = true;
        wc.call(o, "admobA", "adclick");
        ASSERT_TRUE(wc.simulated_ads()->showing_video());
        // Showing the video grants nothing by itself; only the event sent on finishing may.
        EXPECT_FALSE(gameOn::reset_A);
        // A completed video sends the completed event and then the closed one; an abandoned one
        // sends closed alone.
        wc.simulated_ads()->finish_video(c.completed);
        EXPECT_EQ(gameOn::reset_A, c.reset_A);
        EXPECT_EQ(wc.log().all_lines(), c.log);
    }
}

TEST_F(Ads, HandlersLogEachEventWithTheirHead) {
    struct Case {
        engine::AdEvents kind;
        const char* line;
    };
    const Case cases[] = {
        {engine::AdEvents::Interstitial, "handler onAdmobEvent---onAdLoaded   msg"},
        {engine::AdEvents::Banner, "handler onAdmobBannerEvent---onAdLoaded   msg"},
        {engine::AdEvents::RewardedVideo,
         "handler onRewardedVideoEvent---onAdLoaded  rewarded: msg"},
        {engine::AdEvents::NativeBanner, "handler onAdmobNativeBannerEvent---onAdLoaded   msg"},
    };
    add();
    // The handlers are registered in the object's start, so a frame has to pass before events are
    // sent.
    w.frame(kDt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::size_t before = w.log().all_lines().size();
        net().emit(c.kind, "onAdLoaded", "msg");
        const auto& lines = w.log().all_lines();
        // Stops the test here if no line was added, since back() on an empty log is undefined.
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back(), c.line);
    }
    // Only the completion event grants anything.
    EXPECT_FALSE(gameOn::reset_A);
}

// The seed kept every handler ever registered, so an event reached objects long gone; here a
// handler lives exactly as long as its object.
TEST_F(Ads, HandlersOfRemovedObjectsAreNeverCalled) {
    auto content = content_with(kSettings);
    content->add_scene(
        "level",
        {{"objects",
          json::array({{{"name", "ads"}, {"components", json::array({{{"type", "admobA"}}})}}})}});
    content->add_scene("map", {{"objects", json::array()}});
    World wc(content);
    engine::SimulatedAds& ads = *wc.simulated_ads();
    wc.load_scene_now("level");
    GameObject& extra = wc.create("extra");
    extra.add<admobA>();
    wc.frame(kDt);

    // Sends one completion event and returns how many log lines it added. The flag is cleared
    // first, so a true value afterwards can only come from this event.
    auto completions = [&] {
        const std::size_t before = wc.log().all_lines().size();
        gameOn::reset_A = false;
        ads.emit(engine::AdEvents::RewardedVideo, "onRewardedVideoCompleted", "");
        return wc.log().all_lines().size() - before;
    };
    // Two handlers answer: the scene's own object and the one created by hand.
    EXPECT_EQ(completions(), 2u);  // one line per live registration
    EXPECT_TRUE(gameOn::reset_A);

    wc.destroy(extra);
    // The count is taken after a frame has passed since the destroy, as with the scene change
    // below.
    wc.frame(kDt);
    EXPECT_EQ(completions(), 1u);

    wc.load_scene("map");
    wc.frame(kDt);
    // Makes sure the scene's object is really gone, or the zero below would prove nothing about
    // removed objects.
    ASSERT_EQ(wc.find("ads"), nullptr);
    EXPECT_EQ(completions(), 0u);
    EXPECT_FALSE(gameOn::reset_A);
    for (auto kind :
         {engine::AdEvents::Banner, engine::AdEvents::Interstitial, engine::AdEvents::NativeBanner})
        ads.emit(kind, "onAdClosed", "");
    EXPECT_TRUE(wc.log().frame_lines().empty());
}

// The interstitial is requested in the tenth step of a splash object, and in the tenth step that
// sees the level over or won, once each.
TEST_F(Ads, TimedInterstitialsComeInTheTenthStep) {
    struct Case {
        const char* what;
        bool onspalash;
        int over_from, over_to;  // frames with gameOver set (inclusive), 0 for none
        int win_from;            // first frame with gameWin set, 0 for none
        // One entry per show_interstitial call, so two calls in one frame give the same number
        // twice.
        std::vector<int> frames;
    };
    // Game over from frame 5 is seen in steps 5 to 14, the tenth being 14. Lost in frames 3 to 6
    // counts four, and winning from 30 adds six more, reaching ten in frame 35. The splash has a
    // count of its own, hence two requests in frame 10 when both apply.
    const Case cases[] = {
        {"plain object", false, 0, 0, 0, {}},
        {"splash", true, 0, 0, 0, {10}},
        {"game over from frame 5", false, 5, 60, 0, {14}},
        {"won from frame 1", false, 0, 0, 1, {10}},
        {"splash and lost from the start", true, 1, 60, 0, {10, 10}},
        // The counter only counts steps that see the end; it is never reset.
        {"lost for four steps only", false, 3, 6, 0, {}},
        {"lost twice", false, 3, 6, 30, {35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case can end with gameOver or gameWin still set, so the statics are reset before the
        // next world is built.
        engine::Registry::instance().reset_statics();
        World wc(content_with(kSettings));
        wc.create("ads").add<admobA>().onspalash = c.onspalash;
        std::vector<int> frames;
        // Frames are numbered from 1 to match the step count. Sixty of them run well past the last
        // expected request, at 35, so a repeated one would be caught.
        for (int f = 1; f <= 60; ++f) {
            gameOn::gameOver = c.over_from && f >= c.over_from && f <= c.over_to;
            // Zero has to be tested on its own: every frame number is above it, so the comparison
            // alone would make each such case a win.
            gameOn::gameWin = c.win_from && f >= c.win_from;
            const int before = count(wc.simulated_ads()->calls(), "show_interstitial");
            wc.frame(kDt);
            const int now = count(wc.simulated_ads()->calls(), "show_interstitial");
            // Adds the frame once for each new request, not once per frame that had some.
            for (int i = before; i < now; ++i) frames.push_back(f);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

}  // namespace
