/*
 * Shows the ammunition and name of the weapon in hand. On each update the weapon number picks a
 * count from gameOn, show() turns it into texts, and set() does the writing, skipping a text that
 * is not there.
 */
#include "game/combat/select_txt.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "game/combat/selectgun.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void select_txt::reflect(engine::ClassBuilder<select_txt>& b) {
    b.field("bullettxt", &select_txt::bullettxt).field("reloadtxt", &select_txt::reloadtxt);
    b.min_size("bullettxt", 4).min_size("reloadtxt", 1);
}

void select_txt::set(const std::vector<engine::TextRef>& texts, int index, const std::string& s) {
    // Only the upper end is tested, so callers must not pass a negative index; those here pass 0
    // to 3.
    if (index >= static_cast<int>(texts.size())) return;
    if (engine::GameObject* o = texts[index].get()) engine::set_text(*o, s);
}

// With 3 rounds left the second text is the weapon's name; with 0 it is the reload text.
void select_txt::show(int count_index, int count, const char* name, const char* reload) {
    set(bullettxt, count_index, std::to_string(count));
    set(reloadtxt, 0, count > 0 ? name : reload);
}

void select_txt::update() {
    namespace t = vocab::text;
    // The knife has no count, so weapon 1 uses bullettxt[0] and weapon 4 uses bullettxt[3]. Counts
    // of the other weapons keep their last text, and an unknown number changes nothing.
    switch (selectgun::gun_num) {
        case 0:
            set(reloadtxt, 0, t::Knife);
            break;
        case 1:
            show(0, gameOn::pistol_limit, t::Pistol, t::Reload_Pistol);
            break;
        case 2:
            show(1, gameOn::rifel_limit, t::Rifel, t::Reload_Rifel);
            break;
        case 3:
            show(2, gameOn::shot_limit, t::Shotgun, t::Reload_Shotgun);
            break;
        case 4:
            show(3, gameOn::bom_limit, t::Bom, t::Reload_Bom);
            break;
        default:
            break;
    }
}

}  // namespace game

ZF_COMPONENT(game::select_txt, "select_txt");
