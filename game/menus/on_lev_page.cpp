/*
 * Turns the map's pages: a press grows the button and logs a line, and the release shrinks it and
 * moves the shared Select_lev::lev_page by one. Only that number changes here.
 */
#include "game/menus/on_lev_page.h"

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/press_feedback.h"
#include "game/gamestate/vocabulary.h"
#include "game/menus/Select_lev.h"

namespace game {

void on_lev_page::reflect(engine::ClassBuilder<on_lev_page>& b) {
    b.field("but", &on_lev_page::but);
}

void on_lev_page::start() {
    if (engine::Renderer* r = object().renderer()) r->color = {1, 0, 0, 1};
}

void on_lev_page::on_pointer_down() {
    press_grow(object());
    world().log().debug(vocab::logline::down);
}

void on_lev_page::on_pointer_up() {
    press_shrink(object());
    int& page = Select_lev::lev_page;
    if (but == 0) {
        // Pages count from 0: if lev_limit were 4, the last page would be 3 and a further step
        // would be ignored.
        if (page < Select_lev::lev_limit - 1) ++page;
    } else if (but == 1) {
        if (page > 0) --page;
    }
}

}  // namespace game

ZF_COMPONENT(game::on_lev_page, "on_lev_page");
