/*
 * Copies the shared level, countdown and life into the labels and the bar on each update, and
 * writes nothing back.
 */
#include "game/gamestate/huds.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "game/gamestate/format.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/hud_text.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void huds::reflect(engine::ClassBuilder<huds>& b) {
    b.field("txt", &huds::txt)
        .min_size("txt", 3)
        .field("lifebar", &huds::lifebar)
        .required("lifebar");
}

void huds::update() {
    set_slot(txt, 1, vocab::text::levels + int_text(gameOn::level));
    // Rounding up shows 5 for 4.2 seconds left, and 0 only once the countdown has reached zero.
    set_slot(txt, 2, float_text(std::ceil(gameOn::hurt_tim)));
    if (engine::GameObject* bar = lifebar.get()) bar->set_local_scale({gameOn::life, 1, 1});
}

}  // namespace game

ZF_COMPONENT(game::huds, "huds");
