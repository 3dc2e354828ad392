#pragma once
// The ads driver: sets up the ads plugin, makes the load and banner requests its scene flags ask
// for, shows timed interstitials, offers a rewarded video on a press and grants the second chance
// (gameOn::reset_A) when one is watched to its end.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/services/ads.h"

namespace game {

class admobA : public engine::Component {
public:
    std::string appID, bannerID, interstitialID, videoID, nativeBannerID;  // from the settings
    float timA = 0;  // frames after the level ended
    float timB = 0;  // frames on the splash screen
    float timC = 0;  // frames of the coin effect

    // Set in the scene.
    bool inter_load = false;
    bool bannerup_load = false;
    bool bannerdown_load = false;
    bool netiveup_load = false;
    bool netivedown_load = false;
    bool netivecenter_load = false;
    bool video_load = false;
    bool remove_banner = false;
    bool removenative = false;
    bool onspalash = false;

    inline static int show_ads = 0;  // starts of admobA; nothing reads it

    static void reflect(engine::ClassBuilder<admobA>& b);
    void start() override;
    void update() override;
    void on_pointer_down() override;

    // Bound to the button that offers the rewarded video.
    void adclick();

private:
    engine::AdsPlugin& plugin();
    void setup();
    void offer_video();

    engine::AdsPlugin* ad = nullptr;  // the plugin's shared instance, taken again before each call
    bool addcoins = false;            // the coin effect; nothing turns it on
};

}  // namespace game
