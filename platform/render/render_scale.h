#pragma once
// How large the 3D view is drawn, as a fraction of the framebuffer's side: a phone's screen at
// three pixels per CSS pixel has more pixels than its GPU fills at a good frame rate, and the
// view upscaled from fewer looks nearly the same. The quality the player chose caps the view's
// pixels; the automatic quality also follows the frame time, lower when frames run long and
// higher again when they are short. No GL here: the host measures, the presenter draws.
#include "engine/base/math.h"

namespace render {

class RenderScale {
public:
    // The stored graphics quality ("opt_quality"). Anything else counts as automatic.
    enum Quality { Auto = 0, Low = 1, Medium = 2, High = 3 };
    void set_quality(int quality);
    int quality() const { return quality_; }
    // Pixels the view may have at the quality (0: as many as the framebuffer).
    float max_pixels() const;

    // The last frame's wall-clock length; under the automatic quality it moves the scale.
    void frame(float seconds);
    // The fraction of each side of a `size` framebuffer the view is drawn at, in (0, 1].
    float scale(glm::ivec2 size) const;
    // The part the frame time took off the cap: 1 when frames are short enough.
    float adapt() const { return adapt_; }

    // Frames longer than this on average lower the scale, shorter than kShort raise it again.
    static constexpr float kLong = 1 / 36.0f, kShort = 1 / 50.0f;
    // The least fraction of the cap's side the frame time may take the view down to.
    static constexpr float kLeast = 0.5f;

private:
    int quality_ = Auto;
    float adapt_ = 1;
    float sum_ = 0;  // frame time since the scale last moved
    int count_ = 0;
};

}  // namespace render
