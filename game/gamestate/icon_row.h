#pragma once
// A row of icons (hearts, stars) showing its first n and hiding the rest.
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/object.h"

namespace game {

inline void show_first(const std::vector<engine::ObjRef>& icons, int n) {
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (engine::GameObject* o = icons[i].get()) o->set_active(static_cast<int>(i) < n);
}

}  // namespace game
