#pragma once
// A loading bar that leads to its scene, or to the intro cut-scene on the first run.
#include <string>

#include "engine/core/reflect.h"
#include "game/menus/loading_bar.h"

namespace game {

class loading : public loading_bar {
public:
    std::string lev;  // scene to request when full

    static void reflect(engine::ClassBuilder<loading>& b);

protected:
    void complete() override;
};

}  // namespace game
