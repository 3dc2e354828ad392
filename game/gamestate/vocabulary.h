#pragma once
// The names the code and the content must spell identically: stored keys, tags, object names,
// resource paths, animation parameters, stick names, scenes and fixed texts.
// Components use these constants instead of repeating literals.

namespace game::vocab {

// Stored keys
namespace key {
inline constexpr const char* level = "level";      // int: highest unlocked level
inline constexpr const char* coins = "coins";      // float: coins banked over all plays
inline constexpr const char* gun_num = "gun_num";  // int: selected weapon 0..4
inline constexpr const char* pistol = "pistol";    // int: owned 1 / 0
inline constexpr const char* rifel = "rifel";
inline constexpr const char* shot = "shot";
inline constexpr const char* bom = "bom";
inline constexpr const char* vol = "vol";  // float: sound on 1 / off 0
inline constexpr const char* st = "st";    // int: count of starts
}  // namespace key

// Tags
namespace tag {
inline constexpr const char* Player = "Player";
inline constexpr const char* ground = "ground";
inline constexpr const char* wall = "wall";
inline constexpr const char* block = "block";
inline constexpr const char* acid = "acid";
inline constexpr const char* ehit = "ehit";
inline constexpr const char* ehit1 = "ehit1";
inline constexpr const char* phit = "phit";
inline constexpr const char* phit2 = "phit2";
inline constexpr const char* phit3 = "phit3";
inline constexpr const char* bom = "bom";
inline constexpr const char* bathit = "bathit";
inline constexpr const char* enemyhit = "enemyhit";
}  // namespace tag

// Object names looked up, compared or given
namespace name {
inline constexpr const char* Player = "Player";
inline constexpr const char* Dead = "Dead";
inline constexpr const char* enemy = "enemy";
inline constexpr const char* enemywall = "enemywall";
inline constexpr const char* dead = "dead";
inline constexpr const char* enemyhit = "enemyhit";
inline constexpr const char* wallhit = "wallhit";
inline constexpr const char* edead = "edead";
inline constexpr const char* grotrue = "grotrue";
inline constexpr const char* grofalse = "grofalse";
inline constexpr const char* Target = "Target";
inline constexpr const char* joyB = "joyB";
inline constexpr const char* shoot = "shoot";
inline constexpr const char* CAm = "CAm";
}  // namespace name

// Resource paths
namespace res {
inline constexpr const char* sound_button = "sound/button";
inline constexpr const char* sound_button2 = "sound/button2";
inline constexpr const char* eblood = "Prefab/eblood";
inline constexpr const char* pblood = "Prefab/pblood";
inline constexpr const char* gg1 = "Prefab/gg1";
inline constexpr const char* gg2 = "Prefab/gg2";
inline constexpr const char* gg3 = "Prefab/gg3";
inline constexpr const char* gg4 = "Prefab/gg4";
inline constexpr const char* gg5 = "Prefab/gg5";
inline constexpr const char* g1 = "Prefab/g1";
inline constexpr const char* g2 = "Prefab/g2";
inline constexpr const char* g3 = "Prefab/g3";
inline constexpr const char* g4 = "Prefab/g4";
inline constexpr const char* g5 = "Prefab/g5";
inline constexpr const char* reload_sound = "Prefab/reload_sound";
inline constexpr const char* Bom1 = "Prefab/Bom1";
inline constexpr const char* pref_Bom = "pref/Bom";
inline constexpr const char* blast = "prefs/blast";
inline constexpr const char* smoke = "Prefab/smoke";
inline constexpr const char* blast2 = "Prefab/blast2";
inline constexpr const char* engin = "Prefab/cars/engin";
inline constexpr const char* acid = "Prefab/acid";
inline constexpr const char* doorsound = "Prefab/doorsound";
inline constexpr const char* Spark = "Prefab/Spark";
inline constexpr const char* win = "Prefab/win";
inline constexpr const char* coins = "Prefab/coins";
inline constexpr const char* coins2 = "Prefab/coins2";
inline constexpr const char* coinswin = "prefs/coinswin";
}  // namespace res

// Animation parameters
namespace anim {
inline constexpr const char* pos = "pos";
inline constexpr const char* idelpos = "idelpos";
inline constexpr const char* walkpos = "walkpos";
inline constexpr const char* shootpos = "shootpos";
inline constexpr const char* epos = "epos";
}  // namespace anim

// Virtual-stick axes and buttons (defaults of the components' string fields)
namespace stick {
inline constexpr const char* joyX = "joyX";
inline constexpr const char* joyY = "joyY";
inline constexpr const char* camX = "camX";
inline constexpr const char* camY = "camY";
inline constexpr const char* JOYXm = "JOYXm";
inline constexpr const char* JOYYm = "JOYYm";
inline constexpr const char* JoyX = "JoyX";
inline constexpr const char* JoyY = "JoyY";
inline constexpr const char* shoot = "shoot";
}  // namespace stick

// Scenes
namespace scene {
inline constexpr const char* Home = "Home";
inline constexpr const char* Levels = "Levels";
inline constexpr const char* movie_1 = "movie_1";
inline constexpr const char* mov = "mov";
}  // namespace scene

inline constexpr const char* emission_color = "_EmissionColor";

namespace banner {
inline constexpr const char* defaultBanner = "defaultBanner";
inline constexpr const char* defaultNativeBanner = "defaultNativeBanner";
inline constexpr const char* mybanner = "mybanner";
}  // namespace banner

// Fixed texts
namespace text {
inline constexpr const char* levels = "Levels: ";
inline constexpr const char* total_coins_go = "Total Coins : ";  // game-over panel
inline constexpr const char* total_coins_gw = "Total Coins: ";   // win panel
}  // namespace text

}  // namespace game::vocab

// Weapon lines of the play screen
namespace game::vocab::text {
inline constexpr const char* Knife = "Knife";
inline constexpr const char* Pistol = "Pistol";
inline constexpr const char* Reload_Pistol = "Reload Pistol";
inline constexpr const char* Rifel = "Rifel";
inline constexpr const char* Reload_Rifel = "Reload Rifel";
inline constexpr const char* Shotgun = "Shotgun";
inline constexpr const char* Reload_Shotgun = "Reload Shotgun";
inline constexpr const char* Bom = "Bom";
inline constexpr const char* Reload_Bom = "Reload Bom";
}  // namespace game::vocab::text

// The level select map's log line and the project setting of the maker's web page
namespace game::vocab {
namespace logline {
inline constexpr const char* down = "down";  // a page button pressed
}  // namespace logline
namespace setting {
inline constexpr const char* maker_url = "maker_url";
}  // namespace setting
}  // namespace game::vocab
