#pragma once
// Plays its object's audio source from the beginning each time the object is shown, so a sound
// object that gOver_s shows is heard then and not when the level loads.
#include <cstdint>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class playshown : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<playshown>& b);
    void update() override;

private:
    // Frame of the last step; a gap means the object was hidden in between.
    std::int64_t last_frame_ = -2;
};

}  // namespace game
