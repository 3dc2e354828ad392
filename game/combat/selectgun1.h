#pragma once
// Tints the weapon buttons (green for the selected one, white for the rest) and shows the buttons
// of weapons 1 to 4 only while they are owned.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class selectgun1 : public engine::Component {
public:
    std::vector<engine::ImageRef> obj2;  // weapon buttons by weapon number; at least five

    static void reflect(engine::ClassBuilder<selectgun1>& b);
    void update() override;

private:
    int i = 0;
};

}  // namespace game
