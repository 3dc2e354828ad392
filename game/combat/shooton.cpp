#include "game/combat/shooton.h"

namespace game {

void shooton::reflect(engine::ClassBuilder<shooton>& b) {
    b.shared("shootOOn", &shooton::shootOOn, false);
}

}  // namespace game

ZF_COMPONENT(game::shooton, "shooton");
