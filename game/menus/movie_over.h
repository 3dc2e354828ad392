#pragma once
// A bound action that requests a scene set in the scene.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class movie_over : public engine::Component {
public:
    std::string lev;  // scene to request

    static void reflect(engine::ClassBuilder<movie_over>& b);
    void go_lev();
};

}  // namespace game
