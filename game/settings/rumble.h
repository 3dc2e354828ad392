#pragma once
// Short vibration pulses: a blow taken, a blast nearby and the last zombie killed. It only reads
// the game; the host turns the pulses into the phone's vibration or a pad's rumble. Off by the
// player's setting.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class rumble : public engine::Component {
public:
    int blow_ms = 60, blast_ms = 120, last_ms = 250;
    float blast_reach = 8;  // a blast this close (units) is felt
    // Names of explosion objects as their templates spawn them.
    static constexpr const char* kBlasts[] = {"blast", "blast2"};

    static void reflect(engine::ClassBuilder<rumble>& b);
    void start() override;
    void update() override;

private:
    float life_ = 1;
    std::size_t enemies_ = 0;
    std::size_t blasts_ = 0;
};

}  // namespace game
