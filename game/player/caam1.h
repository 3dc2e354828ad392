#pragma once
// Camera follower with wall avoidance: keeps the rig on "Player"; while the wall probe reports a
// wall the arm pitches up a degree a frame and lengthens to 6, and three seconds after the last
// wall it settles back to 5 degrees and length 3.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "game/gamestate/vocabulary.h"

namespace game {

class caam1 : public engine::Component {
public:
    engine::ObjRef player;   // looked up by name every frame
    bool dir = false;        // set: the rig's yaw follows the player's; clear: camlok faces it
    engine::ObjRef camroll;  // the pitch arm
    engine::ObjRef camlok;   // the camera end, at (0, 0, -pos_z) on the arm
    std::string joyx = vocab::stick::JOYXm;
    std::string joyy = vocab::stick::JOYYm;
    float joy_X = 0, joy_Y = 0;
    float pos_z = 3;  // arm length, 3..6
    float cammm = 0;  // seconds since the probe last reported a wall

    static void reflect(engine::ClassBuilder<caam1>& b);
    void start() override;
    void update() override;
};

}  // namespace game
