#pragma once
// Camera follower with stick tilt: eases onto `Player` (loosely at first, rigidly after ten
// seconds of game time), takes the player's yaw, and tilts `cam` while "camY" is pushed.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "game/gamestate/vocabulary.h"

namespace game {

class campos : public engine::Component {
public:
    engine::ObjRef Player;
    engine::ObjRef pos;
    engine::ObjRef cam;  // tilted about its own sideways axis
    std::string joyx = vocab::stick::joyX;
    std::string camx = vocab::stick::camX;
    std::string camy = vocab::stick::camY;
    float cam_y = 0, cam_x = 0, joy_x = 0;
    float rollA = 0;  // tilt in frames: +1 per frame one way, -1 the other, within -25..50

    static void reflect(engine::ClassBuilder<campos>& b);
    void start() override;
    void update() override;
};

}  // namespace game
