/*
 * Does nothing while gameOn::gameon is true, then sets the icon row every frame from the static
 * star_i, which all instances share.
 */
#include "game/gamestate/stars_count.h"

#include "engine/core/registry.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/icon_row.h"

namespace game {

void stars_count::reflect(engine::ClassBuilder<stars_count>& b) {
    b.shared("star_i", &stars_count::star_i).field("stars", &stars_count::stars, 3);
}

void stars_count::update() {
    if (gameOn::gameon) return;
    // A count outside 0 to 3 leaves the icons as they were.
    if (star_i >= 0 && star_i <= 3) show_first(stars, star_i);
}

}  // namespace game

ZF_COMPONENT(game::stars_count, "stars_count");
