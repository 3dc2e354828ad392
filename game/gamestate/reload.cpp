/*
 * Adds its audio source at start, clicks on press, and on lift loads the scene at the current
 * build index, which begins the level again.
 */
#include "game/gamestate/reload.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"

namespace game {

void reload::reflect(engine::ClassBuilder<reload>&) {}

void reload::start() {
    object().add_audio();
}

void reload::on_pointer_down() {
    play_button_sound(object());
}

void reload::on_pointer_up() {
    world().load_scene(world().build_index());
}

}  // namespace game

ZF_COMPONENT(game::reload, "reload");
