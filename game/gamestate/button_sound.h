#pragma once
// The button click: the clip "sound/button" loaded into the object's own audio source and played
// from the beginning (restarted when it is already playing).
#include "engine/scene/object.h"

namespace game {

void play_button_sound(engine::GameObject& obj);

}  // namespace game
