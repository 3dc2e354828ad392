#pragma once
// The retry button: clicks on press, restarts the current scene on lift. The reloaded level's
// start puts time scale and pause right.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class reload : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<reload>& b);
    void start() override;
    void on_pointer_down() override;
    void on_pointer_up() override;
};

}  // namespace game
