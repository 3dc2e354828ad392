#include "game/audio/sound_on_of.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void sound_on_of::reflect(engine::ClassBuilder<sound_on_of>& b) {
    b.field("sound_obj", &sound_on_of::sound_obj, 2)
        .required("sound_obj")
        .field("vol", &sound_on_of::vol)
        .field("sound_but", &sound_on_of::sound_but)
        .op("soundon_off", &sound_on_of::soundon_off);
}

void sound_on_of::start() {
    vol = world().store().get_float(vocab::key::vol);
    sound_but = true;
}

void sound_on_of::update() {
    vol = world().store().get_float(vocab::key::vol);
    world().audio().master_volume = vol;
    // Looks added in code may be missing; content always gives both.
    engine::GameObject* on = sound_obj.size() > 0 ? sound_obj[0].get() : nullptr;
    engine::GameObject* off = sound_obj.size() > 1 ? sound_obj[1].get() : nullptr;
    if (vol == 0) {
        if (on) on->set_active(false);
        if (off) off->set_active(true);
    } else if (vol == 1) {
        if (on) on->set_active(true);
        if (off) off->set_active(false);
    }
    // Re-arm on any lift, so the switch works again after the finger that toggled it is gone.
    if (world().input().pointer_released()) sound_but = true;
}

void sound_on_of::soundon_off() {
    if (!sound_but) return;
    float next;
    if (vol == 1)
        next = 0;
    else if (vol == 0)
        next = 1;
    else
        return;  // a value this game never writes blocks the switch
    vol = next;
    world().store().set_float(vocab::key::vol, next);
    world().store().save();
    sound_but = false;
}

void sound_on_of::on_pointer_down() {
    soundon_off();
}

void sound_on_of::on_pointer_up() {
    sound_but = true;
}

}  // namespace game

ZF_COMPONENT(game::sound_on_of, "sound_on_of");
