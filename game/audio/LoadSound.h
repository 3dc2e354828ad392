#pragma once
// The music player: one object that survives scene changes and plays the music the current scene
// asks for through destroysound1 (0 silence, 1 sou1, 2 sou2). It also keeps the screen awake.
#include "engine/core/reflect.h"
#include "engine/core/resources.h"
#include "engine/scene/component.h"

namespace game {

class LoadSound : public engine::Component {
public:
    engine::ClipRef sou1, sou2;

    // The music choice; scenes set it through selectSound.
    inline static float destroysound1 = 0;

    // Frames spent in choice 1, 2 and 0 since that choice was last entered.
    float tim1 = 0, tim2 = 0, tim3 = 0;

    static void reflect(engine::ClassBuilder<LoadSound>& b);
    void start() override;
    void update() override;
};

}  // namespace game
