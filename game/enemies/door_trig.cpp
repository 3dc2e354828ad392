/*
 * Shuts the door at start, then on the player's first entry opens it, plays the sound and closes
 * the triggers so that the entry is not handled again.
 */
#include "game/enemies/door_trig.h"

#include "engine/core/registry.h"
#include "game/enemies/area_trigger.h"

namespace game {

void door_trig::reflect(engine::ClassBuilder<door_trig>& b) {
    b.field("ani", &door_trig::ani).required("ani");
}

void door_trig::start() {
    area::set_pos(ani, 0);
}

void door_trig::on_trigger_enter(engine::Collider& other) {
    if (!area::is_player(other)) return;
    area::set_pos(ani, 1);
    area::door_sound(*this);
    area::close_triggers(object());
}

}  // namespace game

ZF_COMPONENT(game::door_trig, "door_trig");
