/*
 * Spawns a blast and then removes the exploding object, at most once per flag.
 */
#include "game/combat/explode.h"

#include "engine/scene/world.h"

namespace game {

void explode(engine::Component& self, const char* blast, bool& done) {
    if (done) return;
    done = true;
    engine::GameObject& me = self.object();
    self.world().spawn(blast, me.position(), me.rotation());
    self.world().destroy(me);
}

}  // namespace game
