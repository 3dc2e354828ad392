#include "game/menus/Select_lev.h"

#include "engine/core/registry.h"
namespace game {

void Select_lev::reflect(engine::ClassBuilder<Select_lev>& b) {
    b.shared("lev_page", &lev_page).shared("lev_limit", &lev_limit);
    b.field("obj", &Select_lev::obj);
}

void Select_lev::update() {
    random_i = lev_page;
    lev_limit = static_cast<int>(obj.size());
    // Not clamped: a page number past the last hides every page.
    for (i = 0; i < lev_limit; ++i)
        if (engine::GameObject* page = obj[i].get()) page->set_active(i == random_i);
}

}  // namespace game

ZF_COMPONENT(game::Select_lev, "Select_lev");
