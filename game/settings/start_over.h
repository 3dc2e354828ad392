#pragma once
// START OVER once the player has said yes: every stored key deleted, then the title. The 3D reset
// button deletes on its lift; this is the answer to the question asked before it.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class start_over : public engine::Component {
public:
    std::string lev = "Home";
    engine::ObjRef ask;  // the question a press on this object shows

    static void reflect(engine::ClassBuilder<start_over>& b);
    void on_pointer_down() override;
    void yes();
};

}  // namespace game
