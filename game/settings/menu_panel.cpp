/*
 * Switches a panel and the objects it covers in opposite directions, with an optional click;
 * references that are not set are skipped.
 */
#include "game/settings/menu_panel.h"

#include "engine/core/registry.h"
#include "game/gamestate/button_sound.h"

namespace game {

void menu_panel::reflect(engine::ClassBuilder<menu_panel>& b) {
    b.field("panel", &menu_panel::panel)
        .field("covered", &menu_panel::covered)
        .field("sound", &menu_panel::sound)
        .op("show", &menu_panel::show)
        .op("hide", &menu_panel::hide)
        .op("hold", &menu_panel::hold);
}

void menu_panel::show() {
    if (panel) panel->set_active(true);
    for (auto& c : covered)
        if (c) c->set_active(false);
    if (sound) play_button_sound(object());
}

void menu_panel::hide() {
    if (panel) panel->set_active(false);
    // Each covered object is turned on whatever its state was before show, so list only those that
    // belong on screen without the panel.
    for (auto& c : covered)
        if (c) c->set_active(true);
    if (sound) play_button_sound(object());
}

}  // namespace game

ZF_COMPONENT(game::menu_panel, "menu_panel");
