#include "game/gamestate/life_check.h"

#include "engine/core/registry.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/icon_row.h"

namespace game {

void life_check::reflect(engine::ClassBuilder<life_check>& b) {
    b.field("heart", &life_check::heart, 5);
}

void life_check::update() {
    // Exact comparisons on purpose: only whole values change the row.
    for (int n = 0; n <= 5; ++n)
        if (gameOn::life == static_cast<float>(n)) show_first(heart, n);
}

}  // namespace game

ZF_COMPONENT(game::life_check, "life_check");
