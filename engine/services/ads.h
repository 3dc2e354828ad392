#pragma once
// The ads plugin the game calls, and a simulated ads network behind it for desktop and tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using AdHandler = std::function<void(const std::string& event, const std::string& message)>;
enum class AdEvents { Banner, Interstitial, RewardedVideo, NativeBanner };
enum class AdPosition { TopCenter, BottomCenter, MiddleCenter };

struct AdProperties {
    bool test_mode = true;
};

class AdsPlugin {
public:
    virtual ~AdsPlugin() = default;
    virtual AdProperties create_ad_properties() = 0;
    // The handler is dropped when `owner` expires (its object was removed). An empty `owner`
    // (one that never pointed at anything) keeps the handler for the plugin's life.
    virtual void set_handler(AdEvents kind, std::weak_ptr<void> owner, AdHandler handler) = 0;
    virtual void initialise(const std::string& app_id, const AdProperties& props) = 0;
    virtual bool interstitial_ready() = 0;
    virtual void load_interstitial(const std::string& unit) = 0;
    virtual void show_interstitial() = 0;
    virtual void show_banner(const std::string& unit, AdPosition pos, int margin,
                             const std::string& instance) = 0;
    virtual void show_native_banner(const std::string& unit, int width, int height, AdPosition pos,
                                    int margin, const std::string& instance) = 0;
    virtual void remove_banner(const std::string& instance) = 0;
    virtual void remove_native_banner(const std::string& instance) = 0;
    virtual bool rewarded_video_ready() = 0;
    virtual void load_rewarded_video(const std::string& unit) = 0;
    virtual void show_rewarded_video() = 0;
};

// A scriptable network: readiness is set by the runner or the desktop overlay; calls are recorded.
//
// calls() holds one string per plugin call, the operation then its arguments, space-separated
// (an empty argument as ""), e.g. "create_ad_properties", "set_handler rewarded_video",
// "initialise APP test_mode=off", "interstitial_ready", "load_interstitial UNIT",
// "show_banner UNIT top_center 0 defaultBanner",
// "show_native_banner UNIT 320 280 middle_center 0 defaultNativeBanner",
// "remove_banner mybanner", "remove_native_banner defaultNativeBanner", "rewarded_video_ready",
// "load_rewarded_video UNIT", "show_rewarded_video". Positions are top_center, bottom_center and
// middle_center; handler kinds banner, interstitial, rewarded_video and native_banner.
//
// Readiness is only what the flags say: loading does not make an ad ready. Showing a ready ad
// spends it (its flag goes false) and marks it showing; showing one that is not ready, or while
// one of its kind is showing, does nothing. Only finish_video and emit send events.
class SimulatedAds : public AdsPlugin {
public:
    AdProperties create_ad_properties() override;
    void set_handler(AdEvents kind, std::weak_ptr<void> owner, AdHandler handler) override;
    void initialise(const std::string& app_id, const AdProperties& props) override;
    bool interstitial_ready() override;
    void load_interstitial(const std::string& unit) override;
    void show_interstitial() override;
    void show_banner(const std::string& unit, AdPosition pos, int margin,
                     const std::string& instance) override;
    void show_native_banner(const std::string& unit, int width, int height, AdPosition pos,
                            int margin, const std::string& instance) override;
    void remove_banner(const std::string& instance) override;
    void remove_native_banner(const std::string& instance) override;
    bool rewarded_video_ready() override;
    void load_rewarded_video(const std::string& unit) override;
    void show_rewarded_video() override;

    // Scripting
    bool video_ready = false;
    bool interstitial_is_ready = false;
    bool showing_video() const { return showing_video_; }
    bool showing_interstitial() const { return showing_interstitial_; }
    // Ends the shown rewarded video: completed reports "onRewardedVideoCompleted" then
    // "onRewardedVideoClosed" (empty messages); otherwise only "onRewardedVideoClosed".
    // Nothing happens when no video is showing.
    void finish_video(bool completed);
    void close_interstitial();
    const std::vector<std::string>& calls() const { return calls_; }
    // Calls the live handlers of `kind` in registration order; expired ones are dropped.
    void emit(AdEvents kind, const std::string& event, const std::string& message);

private:
    struct Handler {
        AdEvents kind;
        std::weak_ptr<void> owner;
        bool ownerless;
        AdHandler fn;
    };
    std::vector<Handler> handlers_;
    std::vector<std::string> calls_;
    bool showing_video_ = false;
    bool showing_interstitial_ = false;
};

}  // namespace engine
