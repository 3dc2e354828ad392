/*
 * Shows the coin total kept in the store, not the running count in gameOn::coins.
 */
#include "game/gamestate/hudsGO.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/format.h"
#include "game/gamestate/hud_text.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void hudsGO::reflect(engine::ClassBuilder<hudsGO>& b) {
    b.field("txt", &hudsGO::txt).min_size("txt", 2);
}

void hudsGO::update() {
    // Read again on each update, so a changed total appears without any notification.
    set_slot(
        txt, 1,
        vocab::text::total_coins_go + float_text(world().store().get_float(vocab::key::coins)));
}

}  // namespace game

ZF_COMPONENT(game::hudsGO, "hudsGO");
