#pragma once
// Stick point in its own object's orientation: follows `player` and puts `joy_pos` at the move
// stick's deflection, whatever the game state.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "game/gamestate/vocabulary.h"

namespace game {

class joy_pos2 : public engine::Component {
public:
    engine::ObjRef player;
    std::string joyx = vocab::stick::joyX;
    std::string joyy = vocab::stick::joyY;
    float joy_y = 0, joy_x = 0;
    std::string camx = vocab::stick::camX;
    float cam_x = 0;
    inline static float distjoy = 0;  // published each frame; nothing reads it
    engine::ObjRef joy_pos;           // the stick point, a child of this object
    engine::ObjRef cam_pos;

    static void reflect(engine::ClassBuilder<joy_pos2>& b);
    void update() override;
};

}  // namespace game
