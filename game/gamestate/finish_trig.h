#pragma once
// The finish point: closed (volume off, red glow) while a zombie named "enemy" is left, open
// (volume on, green) otherwise or in a car level. The living player entering it wins the level, or
// starts the end-of-level cut-scene.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class finish_trig : public engine::Component {
public:
    engine::ObjRef arowpoint;  // arrow from the player toward the finish
    engine::ObjRef player;     // the object named "Player" this frame
    int movieOn = 0;           // 0 win in place, 1 cut-scene, else nothing
    std::string movienum = "mov";
    engine::ObjRef enemy;  // the object named "enemy" this frame
    bool carmode = false;  // always open

    static void reflect(engine::ClassBuilder<finish_trig>& b);
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    void set_open(bool open);
};

}  // namespace game
