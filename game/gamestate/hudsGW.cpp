/*
 * Fills the win labels on each update from the shared level, the number taken at start and the
 * stored coin total.
 */
#include "game/gamestate/hudsGW.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/format.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/hud_text.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void hudsGW::reflect(engine::ClassBuilder<hudsGW>& b) {
    b.field("txt", &hudsGW::txt).min_size("txt", 4).field("nextlevel", &hudsGW::nextlevel);
}

void hudsGW::start() {
    // Taken once: a later change of gameOn::level alters slot 1 but not slot 2.
    nextlevel = gameOn::level + 1;
}

void hudsGW::update() {
    set_slot(txt, 1, int_text(gameOn::level));
    set_slot(txt, 2, int_text(nextlevel));
    set_slot(
        txt, 3,
        vocab::text::total_coins_gw + float_text(world().store().get_float(vocab::key::coins)));
}

}  // namespace game

ZF_COMPONENT(game::hudsGW, "hudsGW");
