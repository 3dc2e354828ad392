/*
 * Checks the simulated ad network by itself, with no game on top of it. Each test makes a fresh
 * SimulatedAds and then scripts it: it registers handlers, sets the ready flags, shows and
 * finishes ads, or emits an event directly. The outcome is read from the list of calls the network
 * keeps, from its showing and ready queries, or from the lines a Recorder collects in its
 * handlers. A handler is tied to an owner held by a shared_ptr, so a test keeps that owner alive
 * for as long as events should arrive.
 */
#include "engine/services/ads.h"

#include <gtest/gtest.h>

using engine::AdEvents;
using engine::AdPosition;
using engine::SimulatedAds;

namespace {

using Events = std::vector<std::string>;

// Records "kind:event:message" for every call of the handlers it registers.
struct Recorder {
    Events seen;
    // The handler holds a plain pointer to this recorder, so the recorder must stay in place while
    // events can still arrive; the tag is copied. With tag "video", event "e" and an empty message
    // the line is "video:e:", its last colon kept.
    engine::AdHandler handler(const std::string& tag) {
        return [this, tag](const std::string& e, const std::string& m) {
            seen.push_back(tag + ":" + e + ":" + m);
        };
    }
};

TEST(SimulatedAds, RecordsEveryCallWithItsArguments) {
    SimulatedAds ads;
    auto owner = std::make_shared<int>(0);
    auto props = ads.create_ad_properties();
    props.test_mode = false;
    // Null handlers will do: the test emits no event and looks at the logged registrations alone.
    ads.set_handler(AdEvents::Banner, owner, nullptr);
    ads.set_handler(AdEvents::Interstitial, owner, nullptr);
    ads.set_handler(AdEvents::RewardedVideo, owner, nullptr);
    ads.set_handler(AdEvents::NativeBanner, owner, nullptr);
    ads.initialise("ca-app-pub-1~2", props);
    ads.interstitial_ready();
    ads.load_interstitial("ca-app-pub-1/3");
    ads.show_interstitial();
    ads.show_banner("ca-app-pub-1/4", AdPosition::TopCenter, 0, "defaultBanner");
    // The empty id must come out as "" in the log, so that the fields after it keep their places.
    ads.show_native_banner("", 320, 280, AdPosition::MiddleCenter, 0, "defaultNativeBanner");
    ads.remove_banner("mybanner");
    ads.remove_native_banner("defaultNativeBanner");
    ads.rewarded_video_ready();
    ads.load_rewarded_video("ca-app-pub-1/5");
    ads.show_rewarded_video();
    const Events expect = {
        "create_ad_properties",
        "set_handler banner",
        "set_handler interstitial",
        "set_handler rewarded_video",
        "set_handler native_banner",
        "initialise ca-app-pub-1~2 test_mode=off",
        "interstitial_ready",
        "load_interstitial ca-app-pub-1/3",
        "show_interstitial",
        "show_banner ca-app-pub-1/4 top_center 0 defaultBanner",
        "show_native_banner \"\" 320 280 middle_center 0 defaultNativeBanner",
        "remove_banner mybanner",
        "remove_native_banner defaultNativeBanner",
        "rewarded_video_ready",
        "load_rewarded_video ca-app-pub-1/5",
        "show_rewarded_video",
    };
    // Whole lists are compared, so an extra, missing or reordered call fails as well as a wrong
    // argument.
    EXPECT_EQ(ads.calls(), expect);
}

TEST(SimulatedAds, ReadinessIsOnlyWhatTheScriptSays) {
    SimulatedAds ads;
    // Loading does not make an ad ready: the flags stay false until the script sets them, so the
    // two shows below have no effect.
    ads.load_rewarded_video("v");
    ads.load_interstitial("i");
    EXPECT_FALSE(ads.rewarded_video_ready());
    EXPECT_FALSE(ads.interstitial_ready());
    ads.show_rewarded_video();
    ads.show_interstitial();
    EXPECT_FALSE(ads.showing_video());
    EXPECT_FALSE(ads.showing_interstitial());

    ads.video_ready = true;
    ads.interstitial_is_ready = true;
    EXPECT_TRUE(ads.rewarded_video_ready());
    ads.show_rewarded_video();
    ads.show_interstitial();
    EXPECT_TRUE(ads.showing_video());
    EXPECT_TRUE(ads.showing_interstitial());
    // A shown ad is spent.
    EXPECT_FALSE(ads.rewarded_video_ready());
    EXPECT_FALSE(ads.interstitial_ready());
    ads.close_interstitial();
    EXPECT_FALSE(ads.showing_interstitial());
}

TEST(SimulatedAds, FinishingAVideoReportsToRewardedVideoHandlersOnly) {
    struct Case {
        bool completed;
        Events expect;
    };
    const Case cases[] = {
        {true, {"video:onRewardedVideoCompleted:", "video:onRewardedVideoClosed:"}},
        {false, {"video:onRewardedVideoClosed:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completed ? "completed" : "closed early");
        SimulatedAds ads;
        Recorder rec;
        auto owner = std::make_shared<int>(0);
        // One tag per kind, so an event delivered to the wrong kind would turn up in seen under
        // that tag.
        ads.set_handler(AdEvents::Banner, owner, rec.handler("banner"));
        ads.set_handler(AdEvents::Interstitial, owner, rec.handler("inter"));
        ads.set_handler(AdEvents::RewardedVideo, owner, rec.handler("video"));
        ads.set_handler(AdEvents::NativeBanner, owner, rec.handler("native"));

        ads.finish_video(c.completed);  // nothing is showing: no events
        EXPECT_TRUE(rec.seen.empty());

        ads.video_ready = true;
        ads.show_rewarded_video();
        ads.finish_video(c.completed);
        EXPECT_EQ(rec.seen, c.expect);
        EXPECT_FALSE(ads.showing_video());
        ads.finish_video(c.completed);  // the video is over: a second finish reports nothing
        EXPECT_EQ(rec.seen, c.expect);
    }
}

TEST(SimulatedAds, HandlersOfRemovedOwnersAreDroppedAndNeverCalled) {
    SimulatedAds ads;
    Recorder rec;
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    ads.set_handler(AdEvents::RewardedVideo, first, rec.handler("first"));
    // Removes a later handler's owner mid-delivery, as a handler removing an object would.
    ads.set_handler(AdEvents::RewardedVideo, first,
                    [&](const std::string&, const std::string&) { second.reset(); });
    ads.set_handler(AdEvents::RewardedVideo, second, rec.handler("second"));
    // An empty weak_ptr never had an owner and must be told apart from one whose owner has gone:
    // both are expired, yet this handler is still called.
    ads.set_handler(AdEvents::RewardedVideo, std::weak_ptr<void>(), rec.handler("ownerless"));

    // e1 reaches "first", then the resetting handler. "second" is registered but its owner is gone
    // by then, so it is skipped and delivery goes on to "ownerless".
    ads.emit(AdEvents::RewardedVideo, "e1", "m");
    EXPECT_EQ(rec.seen, (Events{"first:e1:m", "ownerless:e1:m"}));

    rec.seen.clear();
    first.reset();
    ads.emit(AdEvents::RewardedVideo, "e2", "");
    EXPECT_EQ(rec.seen, (Events{"ownerless:e2:"}));
}

TEST(SimulatedAds, HandlerMayRegisterAnotherWhileAnEventIsDelivered) {
    SimulatedAds ads;
    Recorder rec;
    auto owner = std::make_shared<int>(0);
    ads.set_handler(AdEvents::Banner, owner, [&](const std::string& e, const std::string&) {
        rec.seen.push_back("outer:" + e);
        // seen holds one line just after the first event, so the inner handler is registered once;
        // without the check "b" would add another.
        if (rec.seen.size() == 1) ads.set_handler(AdEvents::Banner, owner, rec.handler("inner"));
    });
    ads.emit(AdEvents::Banner, "a", "");
    ads.emit(AdEvents::Banner, "b", "");
    // The handler added during "a" misses that event and first hears "b", after the outer one.
    EXPECT_EQ(rec.seen, (Events{"outer:a", "outer:b", "inner:b:"}));
}

}  // namespace
