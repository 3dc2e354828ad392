#pragma once
// Look-and-creep: keeps a detached look pivot on its object, faces the object toward the player
// and creeps it forward at 0.1 units per second while there is a player.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class e_lokk : public engine::Component {
public:
    engine::ObjRef lookA;   // the look pivot
    engine::ObjRef player;  // the object named "Player" this frame

    static void reflect(engine::ClassBuilder<e_lokk>& b);
    void start() override;
    void update() override;
};

}  // namespace game
