#include "game/audio/soundonstart.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void soundonstart::reflect(engine::ClassBuilder<soundonstart>& b) {
    b.field("st", &soundonstart::st);
}

void soundonstart::start() {
    st = world().store().get_int(vocab::key::st) + 1;
}

void soundonstart::update() {
    engine::Store& store = world().store();
    store.set_int(vocab::key::st, st);
    // A count of 1 or less means this is the first run.
    if (store.get_int(vocab::key::st) <= 1) {
        store.set_float(vocab::key::vol, 1);
        st = store.get_int(vocab::key::st) + 1;
    }
}

}  // namespace game

ZF_COMPONENT(game::soundonstart, "soundonstart");
