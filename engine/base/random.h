#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one seeded generator every random number is drawn from.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // An integer in [a, b); a when b <= a.
    int range(int a, int b) {
        if (b <= a) return a;
        return a + static_cast<int>(gen_() % static_cast<std::uint64_t>(b - a));
    }
    // A float in [a, b).
    float range(float a, float b) {
        return a + (b - a) * static_cast<float>((gen_() >> 11) * (1.0 / 9007199254740992.0));
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
