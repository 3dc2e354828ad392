#pragma once
// The sound switch: turns all sound on or off, keeps the choice in the stored "vol", reapplies it
// to the master volume every frame and shows the matching look.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class sound_on_of : public engine::Component {
public:
    std::vector<engine::ObjRef> sound_obj;  // [0] sound-on look, [1] sound-off look
    float vol = 0;                          // copy of the stored "vol"
    bool sound_but = false;                 // armed: a press toggles only while set

    static void reflect(engine::ClassBuilder<sound_on_of>& b);
    void start() override;
    void update() override;
    void on_pointer_down() override;
    void on_pointer_up() override;

    // Bound to the sound button.
    void soundon_off();
};

}  // namespace game
