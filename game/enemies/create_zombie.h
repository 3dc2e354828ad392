#pragma once
// Proximity spawner: once the player is within 25 units, releases its chosen template at counted
// frames 1, 16, 31, ... until `zom_lim` are out, counts on to 20 and removes itself.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class create_zombie : public engine::Component {
public:
    float timA = 0;                   // frames counted while the player is near, up to 20
    std::vector<engine::Prefab> zom;  // one is chosen at start
    engine::ObjRef player;
    float dist = 0;
    int i = 0;
    int zom_count = 0;
    int zom_lim = 1;

    static void reflect(engine::ClassBuilder<create_zombie>& b);
    void start() override;
    void update() override;
};

}  // namespace game
