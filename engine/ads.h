/*
 * Defines the interface through which game code loads, checks and shows ads, and a simulated
 * implementation that a script or overlay can steer. Game code registers a handler per kind of ad
 * and hears back through event and message strings. The simulation adds readiness flags to set,
 * state to query and calls that end a shown ad or emit an event. It keeps its handlers together
 * with their owners, beside a log of calls.
 */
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
    // Test mode is on by default, so a caller has to turn it off explicitly.
    bool test_mode = true;
};

class AdsPlugin {
public:
    // Virtual so that deleting an implementation through an AdsPlugin pointer runs its own
    // destructor.
    virtual ~AdsPlugin() = default;
    virtual AdProperties create_ad_properties() = 0;
    // The handler is dropped when `owner` expires (its object was removed).
    virtual void set_handler(AdEvents kind, std::weak_ptr<void> owner, AdHandler handler) = 0;
    virtual void initialise(const std::string& app_id, const AdProperties& props) = 0;
    virtual bool interstitial_ready() = 0;
    // Loading returns no result, so a caller learns whether an ad can be shown from
    // interstitial_ready or from an event.
    virtual void load_interstitial(const std::string& unit) = 0;
    virtual void show_interstitial() = 0;
    // The instance string is the only handle to the banner: nothing is returned, and remove_banner
    // takes that same kind of string.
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
    // Starts false like video_ready, so a script has to raise the flag before the simulation
    // counts as having an ad.
    bool interstitial_is_ready = false;
    bool showing_video() const { return showing_video_; }
    bool showing_interstitial() const { return showing_interstitial_; }
    // Ends the shown rewarded video: completed reports "onRewardedVideoCompleted" then
    // "onRewardedVideoClosed"; otherwise only "onRewardedVideoClosed".
    void finish_video(bool completed);
    void close_interstitial();
    // Returns a reference to the live log, not a snapshot. Copy it before comparing states across
    // further calls, since a growing vector can also invalidate iterators and element references.
    const std::vector<std::string>& calls() const { return calls_; }
    // Event names are plain strings, so the compiler cannot catch a misspelt one.
    void emit(AdEvents kind, const std::string& event, const std::string& message);

private:
    struct Handler {
        AdEvents kind;
        // A weak pointer to void can watch an owner of any type without keeping it alive. A shared
        // pointer here would prolong the owner's life and the handler would never be dropped.
        std::weak_ptr<void> owner;
        AdHandler fn;
    };
    std::vector<Handler> handlers_;
    std::vector<std::string> calls_;
    bool showing_video_ = false;
    bool showing_interstitial_ = false;
};

}  // namespace engine
