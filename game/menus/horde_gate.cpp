/*
 * Compares the stored level with need to decide both what the label says and whether a click loads
 * the scene. The store is read each time, so no state is kept here.
 */
#include "game/menus/horde_gate.h"

#include <string>

#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace game {

void horde_gate::reflect(engine::ClassBuilder<horde_gate>& b) {
    b.field("need", &horde_gate::need)
        .field("lev", &horde_gate::lev)
        .field("label", &horde_gate::label)
        .op("onclick", &horde_gate::onclick);
}

bool horde_gate::open() const {
    return world().store().get_int("level") >= need;
}

void horde_gate::update() {
    engine::GameObject* t = label.get();
    if (!t) return;
    const int best = world().store().get_int("horde_wave");
    std::string text = "HORDE";
    // The stored level is the highest unlocked one, so with need at 4 the label reads "HORDE: win
    // level 3".
    if (!open())
        text += ": win level " + std::to_string(need - 1);
    else if (best > 0)
        text += "  best wave " + std::to_string(best);
    engine::set_text(*t, text);
}

void horde_gate::onclick() {
    if (open()) world().load_scene(lev);
}

}  // namespace game

ZF_COMPONENT(game::horde_gate, "horde_gate");
