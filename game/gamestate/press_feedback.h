#pragma once
// A pressed 3D button grows its local x and y scale by a step and shrinks back when the finger is
// lifted; z is set to 1 both ways.
#include "engine/scene/object.h"

namespace game {

inline constexpr float press_step = 0.1f;         // in-game buttons
inline constexpr float level_press_step = 0.01f;  // level buttons of the map

void press_grow(engine::GameObject& obj, float step = press_step);
void press_shrink(engine::GameObject& obj, float step = press_step);

}  // namespace game
