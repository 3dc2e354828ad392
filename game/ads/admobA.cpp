/*
 * Reads the ad IDs from the project settings, hooks four event handlers into the world's ads
 * plugin and turns the scene flags into load, show and remove requests. start() runs setup()
 * before those requests, since they use the IDs and the plugin it initialises. From then on
 * update() counts frames to time the interstitials, while both press entry points lead to
 * offer_video(). The outcome of a video comes back through the rewarded-video handler, which sets
 * the static flag gameOn::reset_A.
 */
#include "game/ads/admobA.h"

#include <nlohmann/json.hpp>

#include "engine/content/desc.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {

constexpr const char* kVideoCompleted = "onRewardedVideoCompleted";
constexpr int kNativeWidth = 320, kNativeHeight = 280;
// Keep this a whole number below the caps on timA (11) and timB (12). The counters step by one and
// are tested for equality, so 10.5 would match no frame, and a value equal to a cap would match
// every frame once the counter rests there.
constexpr float kShowFrame = 10;

// A setting string, or empty when the settings leave it out.
std::string ad_setting(const nlohmann::json& settings, const char* key) {
    // A section that is not an object, or a value that is not a string, counts as left out, so a
    // wrong type cannot make get() throw.
    auto ads = settings.find("ads");
    if (ads == settings.end() || !ads->is_object()) return {};
    auto v = ads->find(key);
    return v != ads->end() && v->is_string() ? v->get<std::string>() : std::string();
}

}  // namespace

void admobA::reflect(engine::ClassBuilder<admobA>& b) {
    b.field("appID", &admobA::appID)
        .field("bannerID", &admobA::bannerID)
        .field("interstitialID", &admobA::interstitialID)
        .field("videoID", &admobA::videoID)
        .field("nativeBannerID", &admobA::nativeBannerID)
        .field("timA", &admobA::timA)
        .field("timB", &admobA::timB)
        .field("timC", &admobA::timC)
        .field("inter_load", &admobA::inter_load)
        .field("bannerup_load", &admobA::bannerup_load)
        .field("bannerdown_load", &admobA::bannerdown_load)
        .field("netiveup_load", &admobA::netiveup_load)
        .field("netivedown_load", &admobA::netivedown_load)
        .field("netivecenter_load", &admobA::netivecenter_load)
        .field("video_load", &admobA::video_load)
        .field("remove_banner", &admobA::remove_banner)
        .field("removenative", &admobA::removenative)
        .field("onspalash", &admobA::onspalash)
        .op("adclick", &admobA::adclick)
        .shared("show_ads", &admobA::show_ads);
}

engine::AdsPlugin& admobA::plugin() {
    ad = &world().ads();
    return *ad;
}

void admobA::setup() {
    const nlohmann::json& settings = world().project().settings;
    appID = ad_setting(settings, "app_id");
    bannerID = ad_setting(settings, "banner");
    interstitialID = ad_setting(settings, "interstitial");
    videoID = ad_setting(settings, "video");
    nativeBannerID = ad_setting(settings, "native");

    engine::AdProperties props = plugin().create_ad_properties();
    props.test_mode = false;

    // Handlers belong to this object: the plugin drops them when it goes, so none outlives it.
    const std::weak_ptr<void> owner = object().weak_from_this();
    // This captures a raw this and is copied into all four handlers, so it must not run after the
    // component is gone; hence the owner passed with each one. Event E with message m logs as
    // "handler onAdmobBannerEvent---E   m" for a banner.
    auto log = [this](const char* head, const char* sep, const std::string& event,
                      const std::string& message) {
        world().log().debug(head + event + sep + message);
    };
    plugin().set_handler(engine::AdEvents::Banner, owner,
                         [log](const std::string& e, const std::string& m) {
                             log("handler onAdmobBannerEvent---", "   ", e, m);
                         });
    plugin().set_handler(engine::AdEvents::Interstitial, owner,
                         [log](const std::string& e, const std::string& m) {
                             log("handler onAdmobEvent---", "   ", e, m);
                         });
    plugin().set_handler(engine::AdEvents::RewardedVideo, owner,
                         [log](const std::string& e, const std::string& m) {
                             log("handler onRewardedVideoEvent---", "  rewarded: ", e, m);
                             // Other rewarded-video events are only logged, so the reward hangs on
                             // this exact event name.
                             if (e == kVideoCompleted) gameOn::reset_A = true;
                         });
    plugin().set_handler(engine::AdEvents::NativeBanner, owner,
                         [log](const std::string& e, const std::string& m) {
                             log("handler onAdmobNativeBannerEvent---", "   ", e, m);
                         });
    // Initialising comes last so that the handlers are already in place for events it may raise.
    plugin().initialise(appID, props);
}

void admobA::start() {
    show_ads += 1;
    timA = 0;
    setup();

    if (inter_load) {
        if (plugin().interstitial_ready())
            inter_load = false;
        else
            plugin().load_interstitial(interstitialID);
    }
    if (bannerup_load)
        plugin().show_banner(bannerID, engine::AdPosition::TopCenter, 0,
                             vocab::banner::defaultBanner);
    if (bannerdown_load)
        plugin().show_banner(bannerID, engine::AdPosition::BottomCenter, 0,
                             vocab::banner::defaultBanner);
    const char* native = vocab::banner::defaultNativeBanner;
    if (netiveup_load)
        plugin().show_native_banner(nativeBannerID, kNativeWidth, kNativeHeight,
                                    engine::AdPosition::TopCenter, 0, native);
    if (netivedown_load)
        plugin().show_native_banner(nativeBannerID, kNativeWidth, kNativeHeight,
                                    engine::AdPosition::BottomCenter, 0, native);
    if (netivecenter_load)
        plugin().show_native_banner(nativeBannerID, kNativeWidth, kNativeHeight,
                                    engine::AdPosition::MiddleCenter, 0, native);
    // Removal runs after the show requests, so a scene that sets both kinds of flag ends by
    // removing the default banner it just asked for.
    if (remove_banner) {
        plugin().remove_banner(vocab::banner::defaultBanner);
        plugin().remove_banner(vocab::banner::mybanner);
    }
    if (removenative) plugin().remove_native_banner(native);
    if (video_load) {
        // A video already loaded is left alone, and this object will never show one.
        if (plugin().rewarded_video_ready())
            video_load = false;
        else
            plugin().load_rewarded_video(videoID);
    }
}

void admobA::update() {
    if (show_ads > 3) show_ads = 0;

    if (onspalash) {
        // The count runs 1, 2 and so on, shows the ad once at 10, then rests at 12. Stopping it at
        // 10 would ask for the ad again every frame.
        if (timB < 12) timB += 1;
        if (timB == kShowFrame) plugin().show_interstitial();
    }

    if (gameOn::gameOver || gameOn::gameWin) {
        // Only start() zeroes this count, so there is one interstitial per start. If the end flags
        // clear after 4 frames, the next game over or win carries on from 5.
        if (timA < 11) timA += 1;
        if (timA == kShowFrame) plugin().show_interstitial();
    }

    if (addcoins && !onspalash) {
        if (timC < 100) timC += 1;
        if (timC == 25) {
            engine::GameObject& me = object();
            world().spawn(vocab::res::coinswin, me.position(), me.rotation());
        }
        if (timC == 30) {
            addcoins = false;
            timC = 0;
        }
    }
}

void admobA::offer_video() {
    // The flag drops only once a video is shown. A press before the video is ready changes nothing
    // and a later one can still show it, while a single press that reaches both on_pointer_down()
    // and adclick() shows it once.
    if (video_load && plugin().rewarded_video_ready()) {
        plugin().show_rewarded_video();
        video_load = false;
    }
}

void admobA::on_pointer_down() {
    offer_video();
}

void admobA::adclick() {
    offer_video();
}

}  // namespace game

ZF_COMPONENT(game::admobA, "admobA");
