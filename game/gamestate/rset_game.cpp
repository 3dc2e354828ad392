/*
 * Adds an audio source at start, clicks and grows on press, and wipes the store on lift. Nothing
 * asks for confirmation here.
 */
#include "game/gamestate/rset_game.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/press_feedback.h"

namespace game {

void rset_game::reflect(engine::ClassBuilder<rset_game>& b) {
    b.field("aud", &rset_game::aud);
}

void rset_game::start() {
    object().add_audio();
    aud = object().ref();
}

void rset_game::on_pointer_down() {
    play_button_sound(object());
    press_grow(object());
}

void rset_game::on_pointer_up() {
    // Only the store is emptied; values already copied into static variables keep their state
    // until something reads the store again.
    world().store().delete_all();
    press_shrink(object());
}

}  // namespace game

ZF_COMPONENT(game::rset_game, "rset_game");
