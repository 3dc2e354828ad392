#pragma once
// An object that exists only while the level is paused: it removes itself once it is not.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class remove_pause : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<remove_pause>& b);
    void update() override;
};

}  // namespace game
