/*
 * Simulates an ads network by recording calls and flipping flags. Each plugin call appends a line
 * of text to calls_, even when it then does nothing more. Ready flags are set from outside;
 * showing an ad spends its flag and raises a showing flag, which finish_video or
 * close_interstitial takes down. Handlers gather in handlers_ in registration order, and events
 * reach them only through emit, which finish_video uses.
 */
#include "engine/services/ads.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

const char* kind_name(AdEvents k) {
    switch (k) {
        case AdEvents::Banner:
            return "banner";
        case AdEvents::Interstitial:
            return "interstitial";
        case AdEvents::RewardedVideo:
            return "rewarded_video";
        case AdEvents::NativeBanner:
            return "native_banner";
    }
    // Reached only by a value outside the enumerators. With no default case above, compilers can
    // warn when a new enumerator is not handled.
    return "?";
}

const char* position_name(AdPosition p) {
    switch (p) {
        case AdPosition::TopCenter:
            return "top_center";
        case AdPosition::BottomCenter:
            return "bottom_center";
        case AdPosition::MiddleCenter:
            return "middle_center";
    }
    return "?";
}

// An empty argument would vanish between the spaces.
std::string arg(const std::string& s) {
    return s.empty() ? "\"\"" : s;
}

// True for a weak_ptr that never pointed at anything, as opposed to one that expired.
bool never_owned(const std::weak_ptr<void>& w) {
    const std::weak_ptr<void> empty;
    // Owner order compares control blocks. An expired pointer still holds its block and so differs
    // from an empty one, whereas expired() is true for both.
    return !w.owner_before(empty) && !empty.owner_before(w);
}

}  // namespace

AdProperties SimulatedAds::create_ad_properties() {
    calls_.emplace_back("create_ad_properties");
    return AdProperties{};
}

void SimulatedAds::set_handler(AdEvents kind, std::weak_ptr<void> owner, AdHandler handler) {
    calls_.emplace_back(std::string("set_handler ") + kind_name(kind));
    // Worked out before the move below, which leaves owner empty. Handlers are added, never
    // replaced, so registering twice means two calls per event.
    const bool ownerless = never_owned(owner);
    handlers_.push_back({kind, std::move(owner), ownerless, std::move(handler)});
}

void SimulatedAds::initialise(const std::string& app_id, const AdProperties& props) {
    calls_.emplace_back("initialise " + arg(app_id) +
                        (props.test_mode ? " test_mode=on" : " test_mode=off"));
}

bool SimulatedAds::interstitial_ready() {
    calls_.emplace_back("interstitial_ready");
    return interstitial_is_ready;
}

void SimulatedAds::load_interstitial(const std::string& unit) {
    calls_.emplace_back("load_interstitial " + arg(unit));
}

void SimulatedAds::show_interstitial() {
    calls_.emplace_back("show_interstitial");
    // The request is logged either way; a second show while one is up leaves the ready flag
    // unspent.
    if (!interstitial_is_ready || showing_interstitial_) return;
    interstitial_is_ready = false;  // a shown ad is spent
    showing_interstitial_ = true;
}

void SimulatedAds::show_banner(const std::string& unit, AdPosition pos, int margin,
                               const std::string& instance) {
    calls_.emplace_back("show_banner " + arg(unit) + " " + position_name(pos) + " " +
                        std::to_string(margin) + " " + arg(instance));
}

void SimulatedAds::show_native_banner(const std::string& unit, int width, int height,
                                      AdPosition pos, int margin, const std::string& instance) {
    calls_.emplace_back("show_native_banner " + arg(unit) + " " + std::to_string(width) + " " +
                        std::to_string(height) + " " + position_name(pos) + " " +
                        std::to_string(margin) + " " + arg(instance));
}

void SimulatedAds::remove_banner(const std::string& instance) {
    calls_.emplace_back("remove_banner " + arg(instance));
}

void SimulatedAds::remove_native_banner(const std::string& instance) {
    calls_.emplace_back("remove_native_banner " + arg(instance));
}

bool SimulatedAds::rewarded_video_ready() {
    calls_.emplace_back("rewarded_video_ready");
    return video_ready;
}

void SimulatedAds::load_rewarded_video(const std::string& unit) {
    calls_.emplace_back("load_rewarded_video " + arg(unit));
}

void SimulatedAds::show_rewarded_video() {
    calls_.emplace_back("show_rewarded_video");
    if (!video_ready || showing_video_) return;
    video_ready = false;  // a shown ad is spent
    showing_video_ = true;
}

void SimulatedAds::finish_video(bool completed) {
    if (!showing_video_) return;
    // Lowered before the events go out, so a handler can show the next video if video_ready has
    // been set again.
    showing_video_ = false;
    if (completed) emit(AdEvents::RewardedVideo, "onRewardedVideoCompleted", "");
    emit(AdEvents::RewardedVideo, "onRewardedVideoClosed", "");
}

void SimulatedAds::close_interstitial() {
    // Sends no event and leaves the ready flag alone.
    showing_interstitial_ = false;
}

void SimulatedAds::emit(AdEvents kind, const std::string& event, const std::string& message) {
    auto gone = [](const Handler& h) { return !h.ownerless && h.owner.expired(); };
    // Sweeps expired handlers of every kind, not just this one.
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), gone), handlers_.end());
    // A snapshot: a handler may register more handlers, or emit, while we iterate.
    std::vector<Handler> targets;
    for (const auto& h : handlers_)
        if (h.kind == kind) targets.push_back(h);
    for (const auto& h : targets) {
        if (gone(h)) continue;  // an earlier handler removed this one's object
        // Holds the owner alive for the length of the call. It is null for an ownerless handler,
        // which is still called. An empty function is skipped, as calling one would throw.
        auto keep = h.owner.lock();
        if (h.fn) h.fn(event, message);
    }
}

}  // namespace engine
