#pragma once
// Writing one slot of a HUD component's text array. Slots the scene left empty are skipped.
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/parts.h"

namespace game {

inline void set_slot(const std::vector<engine::TextRef>& txt, std::size_t slot,
                     const std::string& s) {
    if (slot >= txt.size()) return;
    if (engine::GameObject* o = txt[slot].get()) engine::set_text(*o, s);
}

}  // namespace game
