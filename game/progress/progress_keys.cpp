/*
 * Appends the level number to a fixed prefix, so level 3 gives "best_stars_3".
 */
#include "game/progress/progress_keys.h"

namespace game::progress {

std::string best_stars_key(int level) {
    return "best_stars_" + std::to_string(level);
}

std::string best_time_key(int level) {
    return "best_time_" + std::to_string(level);
}

}  // namespace game::progress
