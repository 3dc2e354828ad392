#pragma once
// A loading bar that reloads the current scene for the next level when full; the
// reloaded level's start takes its number from the stored level again.
#include "engine/core/reflect.h"
#include "game/menus/loading_bar.h"

namespace game {

class loading4 : public loading_bar {
public:
    static void reflect(engine::ClassBuilder<loading4>& b);

protected:
    void complete() override;
};

}  // namespace game
