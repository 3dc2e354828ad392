/*
 * Builds one line of text each frame from the upgrade levels in the store and the static number of
 * the selected weapon. Each part is added only when its upgrade is bought, or when the difficulty
 * is not normal.
 */
#include "game/gamestate/upgrade_hud.h"

#include <cmath>

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/combat/selectgun.h"
#include "game/gamestate/format.h"
#include "game/progress/upgrades.h"

namespace game {

namespace {
std::string percent(float scale) {  // 1.25 -> "+25%"
    // Rounds instead of truncating: 1.15f is stored slightly below 1.15, so a plain cast would
    // give 14 where 15 is meant.
    const int p = static_cast<int>(std::lround((scale - 1) * 100));
    return (p >= 0 ? "+" : "") + int_text(p) + "%";
}
// Puts three spaces between parts but none before the first, whichever parts turn out to be
// present.
void add(std::string& out, const std::string& part) {
    if (part.empty()) return;
    if (!out.empty()) out += "   ";
    out += part;
}
}  // namespace

void upgrade_hud::reflect(engine::ClassBuilder<upgrade_hud>& b) {
    b.field("label", &upgrade_hud::label);
}

std::string upgrade_hud::line(const engine::Store& s, int weapon) {
    using namespace upgrades;
    // Slot 0 of these tables is a placeholder, so weapons 1 to 3 index them directly; other
    // weapons skip this block.
    static const char* const kTag[] = {"", "phit", "phit2", "phit3"};
    static const Item kDmg[] = {Item::count, Item::dmg_pistol, Item::dmg_rifel, Item::dmg_shot};
    static const Item kRate[] = {Item::count, Item::rate_pistol, Item::rate_rifel, Item::rate_shot};
    std::string out;
    if (weapon >= 1 && weapon <= 3) {
        // The bought level decides whether damage is shown, but the figure also carries the
        // difficulty's health factor: a scale of 1.25 with a factor of 0.8 reads "+0%".
        if (level(s, kDmg[weapon]) > 0)
            add(out,
                "DAMAGE " + percent(damage_scale(s, kTag[weapon]) * zombie_health(difficulty(s))));
        if (level(s, kRate[weapon]) > 0) add(out, "FIRE RATE " + percent(rate_scale(s, weapon)));
    }
    if (const int extra = ammo_bonus(s, weapon); extra > 0) add(out, "AMMO +" + int_text(extra));
    if (const int a = level(s, Item::armour); a > 0) add(out, "ARMOUR " + int_text(a));
    // Less harm is shown as more life, hence the reciprocal: a harm scale of 0.8 gives 1.25, shown
    // as "+25%".
    if (const int l = level(s, Item::life); l > 0)
        add(out, "LIFE " + percent(1 / harm_scale(s, false)));
    const Difficulty d = difficulty(s);
    if (d != Difficulty::normal) add(out, d == Difficulty::easy ? "EASY" : "HARD");
    return out;
}

void upgrade_hud::update() {
    if (engine::GameObject* o = label.get())
        engine::set_text(*o, line(world().store(), selectgun::gun_num));
}

}  // namespace game

ZF_COMPONENT(game::upgrade_hud, "upgrade_hud");
