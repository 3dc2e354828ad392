#pragma once
// What banked coins buy, and how the game's numbers read the purchases. Every reader's default
// (nothing bought, normal difficulty) is the number the game has without a shop: a scale of
// exactly 1.0f or an added 0, so a fresh store plays bit for bit as before.
#include <string>

#include "engine/store/store.h"

namespace game::upgrades {

enum class Item {
    dmg_pistol,
    dmg_rifel,
    dmg_shot,
    rate_pistol,
    rate_rifel,
    rate_shot,
    ammo_pistol,
    ammo_rifel,
    ammo_shot,
    ammo_bom,
    life,
    armour,
    own_rifel,  // a weapon owned before its level: the game's own owned flag
    own_shot,
    own_bom,
    count
};
inline constexpr int kItems = static_cast<int>(Item::count);

struct ItemInfo {
    const char* name;   // as content names it ("dmg_pistol")
    const char* key;    // stored int: levels bought
    const char* label;  // what the shop's button says
    int levels;         // most levels
    int base_price;     // coins for the first level; level n costs n x this
};
const ItemInfo& info(Item it);
// By content name; false when there is none.
bool find(const std::string& name, Item& out);

int level(const engine::Store& s, Item it);
// Coins for the next level, or 0 when every level is bought.
int price(const engine::Store& s, Item it);
// Spends the banked coins and raises the level in one go (the store saves both in the frame's one
// write). False, changing nothing, when maxed out or short of coins.
bool buy(engine::Store& s, Item it);

// ---- the numbers the game reads
// Damage of a hit by the volume's tag ("phit" pistol, "phit2" rifle, "phit3" shotgun; "bathit"
// and "bom" take the difficulty only).
float damage_scale(const engine::Store& s, const std::string& tag);
// Firing animation playback for weapon 1..3 (1 otherwise).
float rate_scale(const engine::Store& s, int weapon);
// Added to the full count of weapon 1..4: level start, the crate's refill and pick-up caps.
int ammo_bonus(const engine::Store& s, int weapon);
// Life taken by a zombie's blow (blow) or anything else (acid, crashes).
float harm_scale(const engine::Store& s, bool blow);

// ---- difficulty (stored 0: normal)
enum class Difficulty { normal = 0, easy = 1, hard = 2 };
Difficulty difficulty(const engine::Store& s);
float zombie_health(Difficulty d);  // the zombies' health bar counts as this much
float blow_damage(Difficulty d);

}  // namespace game::upgrades
