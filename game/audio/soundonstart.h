#pragma once
// Turns sound on at the very first run: counts starts in the stored "st" and stores "vol" = 1 the
// first time.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class soundonstart : public engine::Component {
public:
    int st = 0;  // the start count to store under "st"

    static void reflect(engine::ClassBuilder<soundonstart>& b);
    void start() override;
    void update() override;
};

}  // namespace game
