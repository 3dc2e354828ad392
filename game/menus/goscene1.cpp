/*
 * Entering the trigger reveals the play button and leaving hides it, each with a click. The scene
 * is requested only by onclick, which is bound by name to that button.
 */
#include "game/menus/goscene1.h"

#include "engine/core/registry.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void goscene1::reflect(engine::ClassBuilder<goscene1>& b) {
    b.field("lev", &goscene1::lev).field("playbut", &goscene1::playbut);
    b.op("onclick", &goscene1::onclick);
}

void goscene1::start() {
    aud = &object().add_audio();
    // Hidden from the start, so the button appears only after an enter event, whatever state the
    // scene gave it.
    show_playbut(false);
}

void goscene1::show_playbut(bool on) {
    if (engine::GameObject* p = playbut.get()) p->set_active(on);
}

void goscene1::on_trigger_enter(engine::Collider& other) {
    // Other colliders crossing the zone must neither sound nor change the button.
    if (!other.object().compare_tag(vocab::tag::Player)) return;
    play_button_sound(object());
    show_playbut(true);
}

void goscene1::on_trigger_exit(engine::Collider& other) {
    if (!other.object().compare_tag(vocab::tag::Player)) return;
    play_button_sound(object());
    show_playbut(false);
}

void goscene1::onclick() {
    // The lines below still use this object, so they rely on load_scene only requesting the
    // change.
    world().load_scene(lev);
    // The button may be bound before this component has run its start.
    aud = &object().add_audio();
    aud->clip = world().load_clip(vocab::res::sound_button2);
    aud->play();
}

}  // namespace game

ZF_COMPONENT(game::goscene1, "goscene1");
