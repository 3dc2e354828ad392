#pragma once
// Under a level's tile on the map: its best stars (icons lit gold or left dark) and best time.
#include <vector>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/store/store.h"

namespace game {

class level_stars : public engine::Component {
public:
    int levelnumber = 0;
    std::vector<engine::ObjRef> stars;  // three icons with a renderer
    engine::ObjRef best;                // 3D text: the best time, empty before a win

    static void reflect(engine::ClassBuilder<level_stars>& b);
    void start() override { update(); }
    void update() override;
};

// A label with the total of best stars over the map's levels, "STARS 7 / 36".
class stars_total : public engine::Component {
public:
    int levels = 12;
    engine::TextRef label;

    static void reflect(engine::ClassBuilder<stars_total>& b);
    void start() override { update(); }
    void update() override;

    static int total(const engine::Store& store, int levels);
};

}  // namespace game
