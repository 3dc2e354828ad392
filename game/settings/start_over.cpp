/*
 * A press on the object only opens the question; yes then empties the store and saves it before
 * loading the scene, so that scene starts from the cleared state.
 */
#include "game/settings/start_over.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"

namespace game {

void start_over::reflect(engine::ClassBuilder<start_over>& b) {
    b.field("lev", &start_over::lev).field("ask", &start_over::ask).op("yes", &start_over::yes);
}

void start_over::on_pointer_down() {
    play_button_sound(object());
    if (engine::GameObject* a = ask.get()) a->set_active(true);
}

void start_over::yes() {
    play_button_sound(object());
    world().store().delete_all();
    world().store().save();
    world().load_scene(lev);
}

}  // namespace game

ZF_COMPONENT(game::start_over, "start_over");
