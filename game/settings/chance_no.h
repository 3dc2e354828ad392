#pragma once
// "No thanks" on the second-chance offer: the countdown ends at once, and the soldier or the car
// ends the level as when it runs out by itself.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class chance_no : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<chance_no>& b);
    void no_thanks();
};

}  // namespace game
