#pragma once
// Stored keys of our own, beside the ones the game state names: each level's best result, the
// shop's upgrade levels and the chosen difficulty. All read 0 on a fresh store, and 0 always means
// "as the game plays without them".
#include <string>

namespace game::progress {

std::string best_stars_key(int level);  // int 0..3: most stars won on the level
std::string best_time_key(int level);   // float seconds of the fastest win; 0 before any win

inline constexpr const char* difficulty_key = "difficulty";  // int: 0 normal, 1 easy, 2 hard

inline constexpr int kLevels = 12;  // levels on the map

}  // namespace game::progress
