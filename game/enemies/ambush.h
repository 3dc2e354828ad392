#pragma once
// The dead close in on a player who stands still: once the player has stayed within `radius` of
// one spot for `still` seconds of play, a pack comes out of the ground round them, mostly from
// behind, and every further pack while they stay is bigger by `grow`. Moving on resets it.
#include <vector>

#include "engine/core/registry.h"
#include "engine/scene/component.h"

namespace game {

class ambush : public engine::Component {
public:
    std::vector<engine::Prefab> zom;  // by turns
    float still = 8;                  // seconds standing before a pack
    float radius = 3;                 // how far one may drift and still be standing
    int count = 2;                    // the first pack
    int grow = 1;                     // added to each pack after it
    int waves_lim = 0;                // packs at most (0: no end)
    float ring_near = 7, ring_far = 10;
    engine::vec3 area_lo{-1e4f, 0, -1e4f};  // spawn places stay inside
    engine::vec3 area_hi{1e4f, 0, 1e4f};

    float tim = 0;  // seconds standing at `spot`
    int waves = 0;  // packs so far
    int released = 0;

    static void reflect(engine::ClassBuilder<ambush>& b);
    void update() override;

private:
    void pack(engine::GameObject& player);
    engine::vec3 spot_{0};
    bool have_spot_ = false;
};

}  // namespace game
