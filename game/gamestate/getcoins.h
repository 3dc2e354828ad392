#pragma once
// A coin that homes in on the player, halving its distance every frame, and adds 10 to the
// level's coins when the player takes it.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class getcoins : public engine::Component {
public:
    bool lerpon = false;  // homing, from the coin's start

    static void reflect(engine::ClassBuilder<getcoins>& b);
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
