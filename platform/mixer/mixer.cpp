#include "platform/mixer/mixer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace audio {

float rolloff_gain(float d, const MixRules& r) {
    if (!(d > r.near)) return 1;  // also a NaN distance: better heard than lost
    if (d >= r.far) return 0;
    float g = r.near / (r.near + r.rolloff * (d - r.near));
    const float fade_from = 0.75f * r.far;
    if (d > fade_from) g *= (r.far - d) / (r.far - fade_from);
    return std::clamp(g, 0.0f, 1.0f);
}

void Mixer::duck(float seconds) {
    if (seconds > 0) duck_left_ = std::max(duck_left_, seconds);
}

std::vector<float> Mixer::mix(std::span<const MixSource> sources, engine::vec3 listener,
                              const MixBuses& buses, float dt) {
    dt = std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
    for (const MixSource& s : sources)
        if (s.started && s.ducks) duck(s.length);

    // The duck's level moves linearly towards its target; the time left counts down after
    // this frame's level is set, so a duck of T seconds holds the music down for T.
    const float step = rules_.duck_fade > 0 ? (1 - rules_.duck_gain) * dt / rules_.duck_fade : 1.0f;
    const float target = duck_left_ > 0 ? rules_.duck_gain : 1.0f;
    duck_ = duck_ > target ? std::max(target, duck_ - step) : std::min(target, duck_ + step);
    duck_left_ = std::max(0.0f, duck_left_ - dt);

    std::vector<float> gain(sources.size(), 0.0f);
    std::vector<float> dist(sources.size(), 0.0f);
    const auto clean = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const MixSource& s = sources[i];
        float g = clean(s.volume) * clean(buses.master) *
                  (s.music ? clean(buses.music) * duck_ : clean(buses.effects));
        if (s.positional && !s.music) {
            dist[i] = glm::length(s.position - listener);
            g *= rolloff_gain(dist[i], rules_);
        }
        gain[i] = g;
    }

    // Voice cap: per clip, the nearest audible sources keep their gain.
    std::unordered_map<std::string, std::vector<std::size_t>> by_clip;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (!sources[i].clip.empty() && gain[i] > 0) by_clip[sources[i].clip].push_back(i);
    const std::size_t cap = std::size_t(std::max(rules_.voices_per_clip, 0));
    for (auto& [clip, idx] : by_clip) {
        if (idx.size() <= cap) continue;
        std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
            if (dist[a] != dist[b]) return dist[a] < dist[b];
            return sources[a].id < sources[b].id;
        });
        for (std::size_t k = cap; k < idx.size(); ++k) gain[idx[k]] = 0;
    }

    // Limiter: every voice at its peak at once, in phase, is the worst the sum can do.
    float sum = 0;
    for (std::size_t i = 0; i < sources.size(); ++i)
        sum += gain[i] *
               std::clamp(std::isfinite(sources[i].peak) ? sources[i].peak : 1.0f, 0.0f, 1.0f);
    const float allowed = sum > rules_.ceiling ? rules_.ceiling / sum : 1.0f;
    const float back = rules_.release > 0 ? std::exp2(dt / rules_.release) : 1e9f;
    limit_ = std::min(allowed, limit_ * back);
    for (float& g : gain) g *= limit_;
    return gain;
}

}  // namespace audio
