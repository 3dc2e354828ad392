#pragma once
// A page button of the map: `but` 0 turns to the next page, 1 to the previous one.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class on_lev_page : public engine::Component {
public:
    int but = 0;

    static void reflect(engine::ClassBuilder<on_lev_page>& b);
    void start() override;
    void on_pointer_down() override;
    void on_pointer_up() override;
};

}  // namespace game
