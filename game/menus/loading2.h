#pragma once
// A loading bar on a level's start panel: when full, the level starts. A bar left active
// after that repeats its step each frame.
#include "engine/core/reflect.h"
#include "game/menus/loading_bar.h"

namespace game {

class loading2 : public loading_bar {
public:
    engine::ObjRef gamestart;  // hidden when the level starts

    static void reflect(engine::ClassBuilder<loading2>& b);

protected:
    void complete() override;
};

}  // namespace game
