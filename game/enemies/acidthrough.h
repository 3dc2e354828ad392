#pragma once
// An acid spout: while play runs it releases an acid drop ("Prefab/acid") every half second
// along its own facing; the first drop comes in the first frame of play.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class acidthrough : public engine::Component {
public:
    float tim = 0;  // seconds since the last release

    static void reflect(engine::ClassBuilder<acidthrough>& b);
    void start() override;
    void update() override;
};

}  // namespace game
