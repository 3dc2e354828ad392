#pragma once
// The car's engine note: its looping engine sound plays faster the faster the car goes.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class engine_pitch : public engine::Component {
public:
    engine::AudioRef voice;  // the looping engine sound
    float idle = 0.8f;       // pitch standing still
    float top = 1.8f;        // pitch at top_speed and beyond
    float top_speed = 15;    // metres per second
    float smooth = 0.1f;     // seconds the note takes to follow the speed

    static void reflect(engine::ClassBuilder<engine_pitch>& b);
    void update() override;

    // The pitch for a speed (either direction), before smoothing.
    float pitch_for(float speed) const;
};

}  // namespace game
