#pragma once
// Tells the music player which music this scene wants.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class selectSound : public engine::Component {
public:
    float soundnum = 0;  // 0 silence, 1 or 2 a piece of music

    static void reflect(engine::ClassBuilder<selectSound>& b);
    void start() override;
    void update() override;
};

}  // namespace game
