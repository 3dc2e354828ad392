/*
 * Runs one back action per Escape press or call of the "back" op. The choices are tried in a fixed
 * order (overlays, button, ask, scene) and the first that applies ends the search.
 */
#include "game/settings/back_key.h"

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"

namespace game {

void back_key::reflect(engine::ClassBuilder<back_key>& b) {
    b.field("overlays", &back_key::overlays)
        .field("button", &back_key::button)
        .field("ask", &back_key::ask)
        .field("to", &back_key::to)
        .op("back", &back_key::back);
}

void back_key::update() {
    if (world().input().key_down(engine::Key::Escape)) back();
}

void back_key::back() {
    // Goes from the last entry to the first, so one call closes one panel and those beneath it
    // stay open.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        engine::GameObject* o = it->get();
        if (o && o->active()) {
            o->set_active(false);
            play_button_sound(object());
            return;
        }
    }
    if (engine::GameObject* b = button.get()) {
        const engine::UiElement* ui = b->ui();
        if (b->active() && ui && ui->has_button)
            if (auto target = ui->button.target_object.lock())
                world().call(*target, ui->button.component, ui->button.operation);
        // A button that is set ends the search even when it is inactive or has no target, so ask
        // and to are not tried.
        return;
    }
    if (engine::GameObject* a = ask.get()) {
        a->set_active(true);
        play_button_sound(object());
        return;
    }
    if (!to.empty()) world().load_scene(to);
}

}  // namespace game

ZF_COMPONENT(game::back_key, "back_key");
