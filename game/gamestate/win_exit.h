#pragma once
// Leaving a won level: normal speed, the button sound, the next level unlocked, the level select
// map requested, and the level's coins banked in the stored "coins".
#include "engine/scene/object.h"

namespace game {

// `banked` belongs to the caller, one per won level: a second exit before the scene changes (two
// in one frame, or the application pausing on leaving and again on returning) must not bank the
// same coins twice. The unlock needs no guard: after it the stored level exceeds `level`.
void win_exit(engine::GameObject& self, bool& banked);

}  // namespace game
