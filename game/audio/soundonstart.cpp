#include "game/audio/soundonstart.h"

#include <limits>

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void soundonstart::reflect(engine::ClassBuilder<soundonstart>& b) {
    b.field("st", &soundonstart::st);
}

namespace {

// The next start count; a stored count at the top stays there.
int next_count(int stored) {
    return stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
}

}  // namespace

void soundonstart::start() {
    st = next_count(world().store().get_int(vocab::key::st));
}

void soundonstart::update() {
    engine::Store& store = world().store();
    store.set_int(vocab::key::st, st);
    // A count of 1 or less means this is the first run.
    if (store.get_int(vocab::key::st) <= 1) {
        store.set_float(vocab::key::vol, 1);
        st = next_count(store.get_int(vocab::key::st));
    }
}

}  // namespace game

ZF_COMPONENT(game::soundonstart, "soundonstart");
