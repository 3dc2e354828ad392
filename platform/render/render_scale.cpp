#include "platform/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {
// Frames averaged before the scale moves: a few stalls (a scene loading, a tab coming back)
// move nothing, and a change shows in the frames after it before the next.
constexpr int kWindow = 30;
}  // namespace

void RenderScale::set_quality(int quality) {
    if (quality < Low || quality > High) quality = Auto;
    if (quality == quality_) return;
    quality_ = quality;
    adapt_ = 1;
    sum_ = 0;
    count_ = 0;
}

float RenderScale::max_pixels() const {
    switch (quality_) {
        case Low:
            return 0.45e6f;
        case Medium:
            return 0.9e6f;
        case High:
            return 0;
        default:
            return 1.2e6f;
    }
}

void RenderScale::frame(float seconds) {
    if (quality_ != Auto || !(seconds > 0)) return;
    sum_ += seconds;
    if (++count_ < kWindow) return;
    const float mean = sum_ / float(count_);
    sum_ = 0;
    count_ = 0;
    // Pixels cost in proportion to their number: a step of about a quarter of them.
    if (mean > kLong)
        adapt_ = std::max(kLeast, adapt_ * 0.87f);
    else if (mean < kShort)
        adapt_ = std::min(1.0f, adapt_ / 0.93f);
}

float RenderScale::scale(glm::ivec2 size) const {
    const float pixels = float(std::max(size.x, 1)) * float(std::max(size.y, 1));
    const float cap = max_pixels();
    const float fit = cap > 0 && pixels > cap ? std::sqrt(cap / pixels) : 1.0f;
    return std::clamp(fit * adapt_, 0.05f, 1.0f);
}

}  // namespace render
