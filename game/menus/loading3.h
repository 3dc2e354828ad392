#pragma once
// A loading bar that reloads the current scene when full.
#include "engine/core/reflect.h"
#include "game/menus/loading_bar.h"

namespace game {

class loading3 : public loading_bar {
public:
    static void reflect(engine::ClassBuilder<loading3>& b);

protected:
    void complete() override;
};

}  // namespace game
