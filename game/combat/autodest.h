#pragma once
// Removes its object `tim` seconds after it starts: effects, sounds and blasts clean up after
// themselves this way.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class autodest : public engine::Component {
public:
    float tim = 1;  // seconds of life, fixed when the component starts

    static void reflect(engine::ClassBuilder<autodest>& b);
    void start() override;
};

}  // namespace game
