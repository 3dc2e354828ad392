#pragma once
// A screen UI element made in code, as content would make it.
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace uitest {

inline engine::GameObject& element(engine::World& w, const char* name, engine::vec2 anchor,
                                   engine::vec2 offset, engine::vec2 size,
                                   engine::GameObject* parent = nullptr) {
    engine::GameObject& o = w.create(name, parent);
    engine::UiElement& ui = o.add_ui();
    ui.anchor = anchor;
    ui.size = size;
    o.set_local_position({offset, 0});
    return o;
}

}  // namespace uitest
