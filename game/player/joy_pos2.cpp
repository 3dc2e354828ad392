/*
 * Moves its own object onto the player first and only then places the stick point in local space,
 * so the point lands around the player's current place, turned by this object's rotation.
 */
#include "game/player/joy_pos2.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void joy_pos2::reflect(engine::ClassBuilder<joy_pos2>& b) {
    b.field("player", &joy_pos2::player)
        .field("joyx", &joy_pos2::joyx)
        .field("joyy", &joy_pos2::joyy)
        .field("camx", &joy_pos2::camx)
        .field("joy_pos", &joy_pos2::joy_pos)
        .field("cam_pos", &joy_pos2::cam_pos)
        .required("player")
        .required("joy_pos")
        .shared("distjoy", &joy_pos2::distjoy);
}

void joy_pos2::update() {
    const engine::Input& in = world().input();
    joy_x = in.axis(joyx);
    joy_y = in.axis(joyy);
    cam_x = in.axis(camx);
    // The player may have been removed; the point then stays on the last place it had.
    if (engine::GameObject* p = player.get()) object().set_position(p->position());
    if (engine::GameObject* point = joy_pos.get()) {
        // Deflection (0.6, 0.8) becomes local (0.6, 0, 0.8); at unit scale distjoy then reads 1.
        point->set_local_position({joy_x, 0, joy_y});
        distjoy = glm::distance(object().position(), point->position());
    }
}

}  // namespace game

ZF_COMPONENT(game::joy_pos2, "joy_pos2");
