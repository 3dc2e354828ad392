#pragma once
// Spins its object about its own axes at `dir` degrees per second.
#include "engine/base/math.h"
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class roll1 : public engine::Component {
public:
    engine::vec3 dir{0, 0, 0};  // degrees per second about own x, y, z

    static void reflect(engine::ClassBuilder<roll1>& b);
    void update() override;
};

}  // namespace game
