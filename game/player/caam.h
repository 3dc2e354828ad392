#pragma once
// Camera follower with stepped pitch: keeps the rig on "Player" (and on its yaw when `dir` is
// set) and steps the arm's pitch by 3 degrees a frame with the look stick, between 10 and 40.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "game/gamestate/vocabulary.h"

namespace game {

class caam : public engine::Component {
public:
    engine::ObjRef player;   // looked up by name every frame
    bool dir = false;        // the rig's yaw follows the player's
    engine::ObjRef camroll;  // the pitch arm
    std::string joyx = vocab::stick::JOYXm;
    std::string joyy = vocab::stick::JOYYm;
    float joy_X = 0, joy_Y = 0;

    static void reflect(engine::ClassBuilder<caam>& b);
    void start() override;
    void update() override;
};

}  // namespace game
