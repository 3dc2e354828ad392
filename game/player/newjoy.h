#pragma once
// Stick point, camera-relative: follows the player with the orientation of "CAm" and puts its
// `joyB` child at the move stick's deflection, so the soldier walks toward it. Centred during the
// second chance.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "game/gamestate/vocabulary.h"

namespace game {

class newjoy : public engine::Component {
public:
    engine::ObjRef joyB;    // the stick point, a child of this object
    engine::ObjRef player;  // looked up by name every frame
    float dist = 0;
    engine::ObjRef campos;  // "CAm", looked up every frame
    std::string camx = vocab::stick::joyX;
    std::string camy = vocab::stick::joyY;
    float cam_x = 0, cam_y = 0;

    static void reflect(engine::ClassBuilder<newjoy>& b);
    void update() override;
};

}  // namespace game
