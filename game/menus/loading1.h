#pragma once
// A loading bar that requests its scene when full.
#include <string>

#include "engine/core/reflect.h"
#include "game/menus/loading_bar.h"

namespace game {

class loading1 : public loading_bar {
public:
    std::string lev;  // scene to request when full

    static void reflect(engine::ClassBuilder<loading1>& b);

protected:
    void complete() override;
};

}  // namespace game
