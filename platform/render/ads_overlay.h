#pragma once
// The simulated ads network on screen: an interstitial or a rewarded video fills the window with a
// countdown and a close button. A rewarded video watched to the end reports completion; closing
// it early reports only that it closed, so no reward is granted. The world waits behind the ad,
// as a phone's game does behind an ad's own screen. Like a network with ads to spare, every ad
// the game loads is ready by the next frame.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/math.h"

namespace engine {
class SimulatedAds;
}

namespace render {

class Canvas;

class AdsOverlay {
public:
    static constexpr float kVideoSeconds = 5;
    static constexpr float kInterstitialSeconds = 3;

    // Fills what the game loaded, follows the network and runs the countdown by `seconds` of real
    // time.
    void update(engine::SimulatedAds* ads, float seconds);
    bool showing() const { return kind_ != Kind::None; }
    bool showing_video() const { return kind_ == Kind::Video; }
    float remaining() const { return remaining_; }

    // Window pixels, origin bottom left; `scale` is the UI's.
    void close_button(engine::vec2 window, float scale, engine::vec2& min, engine::vec2& max) const;
    void press(engine::vec2 pos, engine::vec2 window, float scale);
    // A click is a press and a lift inside the close button.
    void release(engine::SimulatedAds* ads, engine::vec2 pos, engine::vec2 window, float scale);
    // Closes what is showing early (the close button or the back key).
    void close(engine::SimulatedAds* ads);

    void draw(Canvas& canvas, engine::vec2 window, float scale) const;

    // What the overlay did to the network since the last call, in order (for a recording).
    enum class Step {
        VideoReady,
        InterstitialReady,
        VideoCompleted,
        VideoClosed,
        InterstitialClosed
    };
    std::vector<Step> take_steps() { return std::exchange(steps_, {}); }

private:
    enum class Kind { None, Video, Interstitial };
    bool inside_close(engine::vec2 pos, engine::vec2 window, float scale) const;
    Kind kind_ = Kind::None;
    std::size_t calls_seen_ = 0;
    float remaining_ = 0;
    bool pressed_close_ = false;
    std::vector<Step> steps_;
};

}  // namespace render
