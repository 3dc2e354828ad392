#pragma once
// A UI tap on its object's own audio source: when a finger presses the object's volume, or,
// given a stored key, when that stored value changes (the sound switch's "vol": its tap is heard
// as sound comes back on).
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/resources.h"
#include "engine/scene/component.h"

namespace game {

class ui_tap : public engine::Component {
public:
    engine::ClipRef clip;
    std::string key;  // a stored float to follow instead of presses
    float volume = 0.8f;

    static void reflect(engine::ClassBuilder<ui_tap>& b);
    void start() override;
    void update() override;
    void on_pointer_down() override;

private:
    void tap();
    float last_ = 0;
};

}  // namespace game
