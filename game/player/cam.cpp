/*
 * Reads the rotation of `pos` each frame and writes it back with only the pitch kept; an unset
 * `pos` is skipped.
 */
#include "game/player/cam.h"

#include "engine/core/registry.h"
namespace game {

void cam::reflect(engine::ClassBuilder<cam>& b) {
    b.field("lookat", &cam::lookat).field("pos", &cam::pos).required("pos");
}

void cam::update() {
    if (engine::GameObject* o = pos.get()) o->set_euler({o->euler().x, 0, 0});
}

}  // namespace game

ZF_COMPONENT(game::cam, "cam");
