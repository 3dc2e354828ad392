#pragma once
// A 3D start button: a press starts the level and hides it.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class startgame : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<startgame>& b);
    void on_pointer_down() override;
};

}  // namespace game
