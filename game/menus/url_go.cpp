/*
 * Opens the web address kept in the project settings; a pointer press and the bound operation both
 * go through the same method.
 */
#include "game/menus/url_go.h"

#include "engine/content/desc.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void url_go::reflect(engine::ClassBuilder<url_go>& b) {
    b.op("gourl", &url_go::gourl);
}

void url_go::on_pointer_down() {
    gourl();
}

void url_go::gourl() {
    const auto& settings = world().project().settings;
    // The type is checked as well as the presence, because the value is read as a string
    // afterwards.
    auto it = settings.find(vocab::setting::maker_url);
    // No address set: there is nothing to open.
    if (it == settings.end() || !it->is_string()) return;
    world().open_url(it->get<std::string>());
}

}  // namespace game

ZF_COMPONENT(game::url_go, "url_go");
