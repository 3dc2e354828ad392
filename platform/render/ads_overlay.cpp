/*
 * Plays the part of an ad network's own screen on top of the game. update() marks requested ads as
 * ready, copies from the network object which ad is showing and counts it down, while draw()
 * paints that state without changing it. An ad ends either when the countdown runs out in update()
 * or through close(), which release() calls once a press and its lift both fall on the button.
 * Both ways record a step and clear the kind, so the network and the overlay stay in agreement.
 */
#include "platform/render/ads_overlay.h"

#include <cmath>
#include <string>

#include "engine/services/ads.h"
#include "platform/render/canvas.h"

namespace render {

using engine::vec2;
using engine::vec4;

void AdsOverlay::update(engine::SimulatedAds* ads, float seconds) {
    if (ads) {
        const auto& calls = ads->calls();
        // Reads just the calls logged since the last update: with calls_seen_ at 3 and 5 entries,
        // entries 3 and 4 are looked at.
        for (std::size_t i = calls_seen_; i < calls.size(); ++i) {
            // rfind from position 0 can match only at the start, so this is a prefix test and text
            // after the name does no harm. Two loads in one frame record one step, as the flag is
            // set by the second.
            if (calls[i].rfind("load_rewarded_video", 0) == 0 && !ads->video_ready) {
                ads->video_ready = true;
                steps_.push_back(Step::VideoReady);
            }
            if (calls[i].rfind("load_interstitial", 0) == 0 && !ads->interstitial_is_ready) {
                ads->interstitial_is_ready = true;
                steps_.push_back(Step::InterstitialReady);
            }
        }
        calls_seen_ = calls.size();
    }
    const Kind now = !ads                          ? Kind::None
                     : ads->showing_video()        ? Kind::Video
                     : ads->showing_interstitial() ? Kind::Interstitial
                                                   : Kind::None;
    if (now != kind_) {
        // A new ad starts its full countdown; one ended elsewhere (a script) just goes.
        kind_ = now;
        remaining_ = now == Kind::Video          ? kVideoSeconds
                     : now == Kind::Interstitial ? kInterstitialSeconds
                                                 : 0;
        // A press begun on the previous ad must not close this one when it is lifted.
        pressed_close_ = false;
        // The frame that notices a new ad takes nothing off its time, so even a long frame leaves
        // the full 5 or 3 seconds.
        return;
    }
    if (kind_ == Kind::None) return;
    remaining_ -= seconds;
    if (remaining_ > 0) return;
    // Here the network's state equals kind_ and is not None, so ads cannot be null.
    if (kind_ == Kind::Video) {
        steps_.push_back(Step::VideoCompleted);
        ads->finish_video(true);
    } else {
        steps_.push_back(Step::InterstitialClosed);
        ads->close_interstitial();
    }
    // Cleared now and not on the next update, so an ad of the same kind started before then still
    // counts as a change and gets its own countdown.
    kind_ = Kind::None;
    remaining_ = 0;
}

void AdsOverlay::close(engine::SimulatedAds* ads) {
    if (!ads || kind_ == Kind::None) return;
    if (kind_ == Kind::Video) {
        steps_.push_back(Step::VideoClosed);
        ads->finish_video(false);
    } else {
        steps_.push_back(Step::InterstitialClosed);
        ads->close_interstitial();
    }
    kind_ = Kind::None;
    remaining_ = 0;
    pressed_close_ = false;
}

void AdsOverlay::close_button(vec2 window, float scale, vec2& min, vec2& max) const {
    const vec2 size = vec2(180, 64) * scale;
    const vec2 margin = vec2(24) * scale;
    // The button sits in the top right corner, as y grows upward. A 1280 by 720 window at scale 1
    // gives max (1256, 696) and min (1076, 632).
    max = window - margin;
    min = max - size;
}

bool AdsOverlay::inside_close(vec2 pos, vec2 window, float scale) const {
    vec2 mn, mx;
    close_button(window, scale, mn, mx);
    return pos.x >= mn.x && pos.y >= mn.y && pos.x <= mx.x && pos.y <= mx.y;
}

void AdsOverlay::press(vec2 pos, vec2 window, float scale) {
    pressed_close_ = showing() && inside_close(pos, window, scale);
}

void AdsOverlay::release(engine::SimulatedAds* ads, vec2 pos, vec2 window, float scale) {
    const bool click = pressed_close_ && inside_close(pos, window, scale);
    // Dropped whether or not the lift is inside, so sliding off the button cancels the click.
    pressed_close_ = false;
    if (click) close(ads);
}

void AdsOverlay::draw(Canvas& canvas, vec2 window, float scale) const {
    if (!showing()) return;
    const bool video = kind_ == Kind::Video;
    const float total = video ? kVideoSeconds : kInterstitialSeconds;
    canvas.rect(vec2(0), window, vec4(0.05f, 0.05f, 0.08f, 0.92f));
    const vec2 mid = window * 0.5f;
    const vec4 white(1), grey(0.75f, 0.75f, 0.8f, 1);
    canvas.text_box(video ? "Rewarded video" : "Advertisement", vec2(0, mid.y + 40 * scale),
                    vec2(window.x, mid.y + 120 * scale), 56 * scale, white);
    // Rounded up, so 2.3 seconds left reads 3 and the count does not show 0 while time remains.
    const int secs = int(std::ceil(std::max(remaining_, 0.0f)));
    const std::string line = video ? "Reward in " + std::to_string(secs) + " s"
                                   : "Closes in " + std::to_string(secs) + " s";
    canvas.text_box(line, vec2(0, mid.y - 40 * scale), vec2(window.x, mid.y + 30 * scale),
                    36 * scale, grey);
    // How much of the ad is left.
    const vec2 bar_min(mid.x - 300 * scale, mid.y - 90 * scale);
    const vec2 bar_max(mid.x + 300 * scale, mid.y - 74 * scale);
    canvas.rect(bar_min, bar_max, vec4(0.25f, 0.25f, 0.3f, 1));
    // The bright part is the share already played: a video with 2 of its 5 seconds left gives 1 -
    // 2 / 5 = 0.6, or 360 of the bar's 600 pixels at scale 1.
    const float done = total > 0 ? 1 - std::max(remaining_, 0.0f) / total : 1;
    canvas.rect(bar_min, {bar_min.x + (bar_max.x - bar_min.x) * done, bar_max.y},
                vec4(0.95f, 0.75f, 0.2f, 1));
    vec2 mn, mx;
    close_button(window, scale, mn, mx);
    canvas.rect(mn, mx, pressed_close_ ? vec4(0.6f, 0.6f, 0.65f, 1) : vec4(0.85f, 0.85f, 0.9f, 1));
    canvas.text_box(video ? "Close (no reward)" : "Close", mn, mx, 22 * scale,
                    vec4(0.1f, 0.1f, 0.12f, 1));
}

}  // namespace render
