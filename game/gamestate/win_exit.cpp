/*
 * Leaves a won level through the store, the clock and a scene request, with the caller's flag
 * deciding whether the coins are added.
 */
#include "game/gamestate/win_exit.h"

#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void win_exit(engine::GameObject& self, bool& banked) {
    engine::World& w = self.world();
    engine::Store& store = w.store();
    w.time().time_scale = 1;
    play_button_sound(self);
    // With 3 stored, leaving level 3 stores 4, while leaving level 2 changes nothing.
    if (gameOn::level >= store.get_int(vocab::key::level))
        store.set_int(vocab::key::level, store.get_int(vocab::key::level) + 1);
    w.load_scene(vocab::scene::Levels);
    if (!banked) {
        store.set_float(vocab::key::coins, store.get_float(vocab::key::coins) + gameOn::coins);
        banked = true;
    }
}

}  // namespace game
