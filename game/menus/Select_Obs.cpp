/*
 * Draws one index at start, then applies it every frame, so a listed object switched on or off
 * elsewhere is set back at the next update. Unset entries are skipped, even when drawn.
 */
#include "game/menus/Select_Obs.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void Select_Obs::reflect(engine::ClassBuilder<Select_Obs>& b) {
    b.field("obj", &Select_Obs::obj);
}

void Select_Obs::start() {
    // Every entry can come up, the last one included.
    random_i = world().random().range(0, static_cast<int>(obj.size()));
}

void Select_Obs::update() {
    const int n = static_cast<int>(obj.size());
    for (i = 0; i < n; ++i)
        if (engine::GameObject* o = obj[i].get()) o->set_active(i == random_i);
}

}  // namespace game

ZF_COMPONENT(game::Select_Obs, "Select_Obs");
