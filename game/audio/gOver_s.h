#pragma once
// Shows the play sound object while play is on and the game-over sound object once life is gone.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class gOver_s : public engine::Component {
public:
    std::vector<engine::ObjRef> sou;  // [0] play sound object, [1] game-over sound object

    static void reflect(engine::ClassBuilder<gOver_s>& b);
    void start() override;
    void update() override;
};

}  // namespace game
