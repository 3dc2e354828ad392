/*
 * Keeps the latest input state by key or name and turns changes of held into one-frame edges.
 * Setters may run several times in a frame: edges add up until end_frame clears them, while held
 * states, axes and buttons persist.
 */
#include "engine/base/input.h"

namespace engine {

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second;
}

void Input::set_key(Key k, bool held) {
    auto& s = keys_[int(k)];
    // Repeating the same state raises no edge, and a press and release within one frame leaves
    // both down and up set.
    if (held && !s.held) s.down = true;
    if (!held && s.held) s.up = true;
    s.held = held;
}

void Input::set_pointer(bool held, vec2 pos) {
    pointer_pos_ = pos;
    if (held && !pointer_held_) pointer_pressed_ = true;
    if (!held && pointer_held_) pointer_released_ = true;
    pointer_held_ = held;
}

void Input::set_axis(std::string_view name, float v) {
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), v);
    else
        it->second = v;
}

void Input::set_button(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end())
        buttons_.emplace(std::string(name), held);
    else
        it->second = held;
}

void Input::end_frame() {
    for (auto& k : keys_) k.down = k.up = false;
    pointer_released_ = pointer_pressed_ = false;
}

}  // namespace engine
