#pragma once
// What the doors and the ammunition crate share: the player test, the door sound, the "pos"
// parameter of their animation, their progress bar and switching their own trigger volume off.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game::area {

bool is_player(const engine::Collider& other);
// "Prefab/doorsound" where the component's object stands.
void door_sound(engine::Component& self);
// The "pos" parameter: 0 closed, 1 open. Nothing when the reference is unset.
void set_pos(const engine::AnimatorRef& ani, int pos);
// The bar's fill x (y and z written as 1), or (0, 0, 0) when collapsed.
void set_bar(const engine::ObjRef& bar, float x);
void collapse_bar(const engine::ObjRef& bar);
// Every trigger volume of the object itself, so it never reacts again.
void close_triggers(engine::GameObject& obj);

}  // namespace game::area
