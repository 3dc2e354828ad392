#pragma once
// An upright prop: starts at a random heading, is kept upright every frame, rises out of ground
// volumes at one unit per second of physics time, and removes itself below a height of -10.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class objtrig : public engine::Component {
public:
    bool gro = false;  // touching ground; nothing reads it

    static void reflect(engine::ClassBuilder<objtrig>& b);
    void start() override;
    void update() override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void on_collision_stay(const engine::Collision& c) override;
    void on_collision_exit(const engine::Collision& c) override;
};

}  // namespace game
