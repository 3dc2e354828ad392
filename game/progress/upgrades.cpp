/*
 * Keeps purchases as plain integers in the store and works the game's multipliers out from them on
 * every call, so a purchase counts from the next read with no cached state to refresh. Levels are
 * read through one clamping function, which prices, purchases and scales share. Difficulty is
 * folded into the damage and blow scales.
 */
#include "game/progress/upgrades.h"

#include "game/gamestate/vocabulary.h"
#include "game/progress/progress_keys.h"

namespace game::upgrades {

namespace {
// Prices fit what a level pays (four to six coins of 10): a first level after one or two levels,
// everything after a few plays through.
const ItemInfo kInfo[kItems] = {
    {"dmg_pistol", "up_dmg_pistol", "PISTOL DAMAGE", 3, 40},
    {"dmg_rifel", "up_dmg_rifel", "RIFLE DAMAGE", 3, 60},
    {"dmg_shot", "up_dmg_shot", "SHOTGUN DAMAGE", 3, 60},
    {"rate_pistol", "up_rate_pistol", "PISTOL FIRE RATE", 3, 40},
    {"rate_rifel", "up_rate_rifel", "RIFLE FIRE RATE", 3, 60},
    {"rate_shot", "up_rate_shot", "SHOTGUN FIRE RATE", 3, 60},
    {"ammo_pistol", "up_ammo_pistol", "PISTOL AMMO", 3, 30},
    {"ammo_rifel", "up_ammo_rifel", "RIFLE AMMO", 3, 40},
    {"ammo_shot", "up_ammo_shot", "SHOTGUN SHELLS", 3, 40},
    {"ammo_bom", "up_ammo_bom", "MORE BOMBS", 2, 60},
    {"life", "up_life", "MORE LIFE", 3, 80},
    {"armour", "up_armour", "ARMOUR", 3, 80},
    {"own_rifel", vocab::key::rifel, "RIFLE NOW", 1, 100},
    {"own_shot", vocab::key::shot, "SHOTGUN NOW", 1, 150},
    {"own_bom", vocab::key::bom, "BOMBS NOW", 1, 200},
};

constexpr float kDamageStep = 0.25f;  // +25% a level
constexpr float kRateStep = 0.2f;     // +20% a level
constexpr float kLifeStep = 0.25f;    // the bar holds 25% more a level
constexpr float kArmourStep = 0.15f;  // blows 15% softer a level
// Indexed by weapon number; slot 0 is there so that weapons 1 to 4 need no offset.
constexpr int kAmmoStep[5] = {0, 10, 25, 4, 1};

int weapon_of(const std::string& tag) {
    if (tag == vocab::tag::phit) return 1;
    if (tag == vocab::tag::phit2) return 2;
    if (tag == vocab::tag::phit3) return 3;
    return 0;
}
// Relies on each item group running pistol, rifle, shotgun in the enum: dmg_pistol with weapon 2
// gives 0 + 2 - 1 = 1, dmg_rifel.
Item of(Item first, int weapon) {
    return static_cast<Item>(static_cast<int>(first) + weapon - 1);
}
}  // namespace

// The enum value is the row number, so the table must keep the enum's order; Item::count has no
// row.
const ItemInfo& info(Item it) {
    return kInfo[static_cast<int>(it)];
}

// On a miss, out keeps whatever the caller had in it.
bool find(const std::string& name, Item& out) {
    for (int i = 0; i < kItems; ++i)
        if (name == kInfo[i].name) {
            out = static_cast<Item>(i);
            return true;
        }
    return false;
}

int level(const engine::Store& s, Item it) {
    const ItemInfo& in = info(it);
    const int n = s.get_int(in.key);
    // Out-of-range stored values are clamped: with 3 levels, -1 reads as 0 and 7 as 3.
    return n < 0 ? 0 : n > in.levels ? in.levels : n;
}

int price(const engine::Store& s, Item it) {
    const int n = level(s, it);
    return n >= info(it).levels ? 0 : (n + 1) * info(it).base_price;
}

bool buy(engine::Store& s, Item it) {
    const int cost = price(s, it);
    const float coins = s.get_float(vocab::key::coins);
    // A cost of 0 means fully bought, not free, so it is refused before the coins are compared.
    if (cost <= 0 || coins < static_cast<float>(cost)) return false;
    s.set_float(vocab::key::coins, coins - static_cast<float>(cost));
    s.set_int(info(it).key, level(s, it) + 1);
    return true;
}

float damage_scale(const engine::Store& s, const std::string& tag) {
    const int w = weapon_of(tag);
    const float weapon =
        w ? 1 + kDamageStep * static_cast<float>(level(s, of(Item::dmg_pistol, w))) : 1.0f;
    // Tougher zombies are expressed as weaker hits: pistol level 2 on hard gives 1.5 / 1.5 = 1.0.
    return weapon / zombie_health(difficulty(s));
}

float rate_scale(const engine::Store& s, int weapon) {
    if (weapon < 1 || weapon > 3) return 1;
    return 1 + kRateStep * static_cast<float>(level(s, of(Item::rate_pistol, weapon)));
}

int ammo_bonus(const engine::Store& s, int weapon) {
    if (weapon < 1 || weapon > 4) return 0;
    return kAmmoStep[weapon] * level(s, of(Item::ammo_pistol, weapon));
}

float harm_scale(const engine::Store& s, bool blow) {
    // A longer life bar is expressed as smaller losses. Life 2 gives 1 / 1.5 = 0.667; for a blow,
    // armour 2 multiplies by 0.7 and hard by 1.5, making 0.7.
    float k = 1 / (1 + kLifeStep * static_cast<float>(level(s, Item::life)));
    if (blow) {
        k *= 1 - kArmourStep * static_cast<float>(level(s, Item::armour));
        k *= blow_damage(difficulty(s));
    }
    return k;
}

Difficulty difficulty(const engine::Store& s) {
    const int d = s.get_int(progress::difficulty_key);
    // Any stored number other than 1 or 2 counts as normal.
    return d == 1 ? Difficulty::easy : d == 2 ? Difficulty::hard : Difficulty::normal;
}

float zombie_health(Difficulty d) {
    return d == Difficulty::easy ? 0.75f : d == Difficulty::hard ? 1.5f : 1.0f;
}

float blow_damage(Difficulty d) {
    return d == Difficulty::easy ? 0.6f : d == Difficulty::hard ? 1.5f : 1.0f;
}

}  // namespace game::upgrades
