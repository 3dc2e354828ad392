#pragma once
// The thrown hand bomb: flies forward at `speed` with a small upward push at start, and explodes
// into "Prefab/Bom1" after half a second of running play, or on touching the ground or a zombie
// whose path is clear. Outside play it neither moves by itself nor burns its fuse.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class boom : public engine::Component {
public:
    float tim = 0;     // fuse time gathered, seconds
    bool move = true;  // flying forward
    float speed = 0;   // units per second, 10 from start

    static void reflect(engine::ClassBuilder<boom>& b);
    void start() override;
    void update() override;
    void on_collision_stay(const engine::Collision& c) override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    void touch(const engine::GameObject& other);
    void blow();
    bool exploded_ = false;
};

}  // namespace game
