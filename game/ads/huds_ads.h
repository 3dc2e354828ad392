#pragma once
// Shows the whole seconds left in the second-chance offer.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class huds_ads : public engine::Component {
public:
    std::vector<engine::TextRef> txt;  // [0] the countdown

    static void reflect(engine::ClassBuilder<huds_ads>& b);
    void update() override;
};

}  // namespace game
