#include "game/combat/selectgun.h"

namespace game {

void selectgun::reflect(engine::ClassBuilder<selectgun>& b) {
    b.shared("gun_num", &selectgun::gun_num, 0);
}

}  // namespace game

ZF_COMPONENT(game::selectgun, "selectgun");
