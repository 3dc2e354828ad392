/*
 * A press clicks and grows the button, and the lift asks the world to quit. The panel's operations
 * are bound by name through reflect: yes quits, while no and panel only make the click sound.
 */
#include "game/gamestate/quit.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/press_feedback.h"

namespace game {

void quit::reflect(engine::ClassBuilder<quit>& b) {
    b.field("aud", &quit::aud)
        .op("gameQuit_yes", &quit::gameQuit_yes)
        .op("gameQuit_no", &quit::gameQuit_no)
        .op("gameQuit_panel", &quit::gameQuit_panel);
}

void quit::start() {
    object().add_audio();
    aud = object().ref();
}

void quit::on_pointer_down() {
    play_button_sound(object());
    press_grow(object());
}

// The lift comes wherever the finger is, so sliding off the button still quits.
void quit::on_pointer_up() {
    world().quit();
    // Undoes the growth of the press. Both calls rely on the same default step, so a step passed
    // to one must be passed to the other.
    press_shrink(object());
}

void quit::gameQuit_yes() {
    world().quit();
}

void quit::gameQuit_no() {
    play_button_sound(object());
}

void quit::gameQuit_panel() {
    play_button_sound(object());
}

}  // namespace game

ZF_COMPONENT(game::quit, "quit");
