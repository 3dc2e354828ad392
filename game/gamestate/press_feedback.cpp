/*
 * Changes x and y by a fixed amount, so each grow needs one shrink of equal step or the size
 * drifts.
 */
#include "game/gamestate/press_feedback.h"

namespace game {

void press_grow(engine::GameObject& obj, float step) {
    const engine::vec3 s = obj.local_scale();
    obj.set_local_scale({s.x + step, s.y + step, 1});
}

void press_shrink(engine::GameObject& obj, float step) {
    const engine::vec3 s = obj.local_scale();
    obj.set_local_scale({s.x - step, s.y - step, 1});
}

}  // namespace game
