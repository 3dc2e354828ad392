#pragma once
#include <cstdint>

namespace engine {

struct Time {
    float delta = 0;        // elapsed seconds handed to components (the physics step in handlers)
    float frame_delta = 0;  // this frame's scaled elapsed seconds
    float unscaled_delta = 0;  // this frame's real seconds, capped
    float time = 0;            // game clock: sum of frame deltas
    float time_scale = 1;
    float fixed_step = 0.02f;
    std::int64_t frame = 0;  // frames run so far; the current frame's number inside a frame
    float accumulator = 0;
    static constexpr float max_delta = 1.0f / 3.0f;
    // Physics steps one frame may take: a longest frame of the shortest step content may set
    // (1/3 s of 1 ms steps) fits, so only a step set from code past that range meets it.
    static constexpr int max_steps = 400;
};

}  // namespace engine
