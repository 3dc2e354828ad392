#pragma once
// The start panel's button: starts the level and hides itself.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class gameStart : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<gameStart>& b);
    void start() override;
    void gameStart_button();
};

}  // namespace game
