/*
 * A press clicks and grows the button; the lift requests the scene in lev and shrinks it by the
 * same default step, so the two calls must stay paired.
 */
#include "game/menus/goscene.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/press_feedback.h"

namespace game {

void goscene::reflect(engine::ClassBuilder<goscene>& b) {
    b.field("lev", &goscene::lev);
}

void goscene::start() {
    aud = &object().add_audio();
}

void goscene::on_pointer_down() {
    play_button_sound(object());
    press_grow(object());
}

void goscene::on_pointer_up() {
    world().load_scene(lev);
    press_shrink(object());
}

}  // namespace game

ZF_COMPONENT(game::goscene, "goscene");
