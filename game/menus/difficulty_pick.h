#pragma once
// The map's difficulty buttons: easy, normal (the default, stored 0) and hard. The chosen one is
// lit, the others dimmed.
#include <vector>

#include "engine/core/registry.h"
#include "engine/scene/component.h"

namespace game {

class difficulty_pick : public engine::Component {
public:
    std::vector<engine::ObjRef> buttons;  // easy, normal, hard; each with a UI image
    engine::Color lit{0.9f, 0.6f, 0.1f, 0.95f};
    engine::Color dim{0.25f, 0.25f, 0.28f, 0.85f};

    static void reflect(engine::ClassBuilder<difficulty_pick>& b);
    void start() override { update(); }
    void update() override;
    void easy();
    void normal();
    void hard();

private:
    void choose(int d);
};

}  // namespace game
