#include "game/gamestate/format.h"

#include <cstdio>

namespace game {

std::string int_text(int v) {
    return std::to_string(v);
}

std::string float_text(float v) {
    // A countdown that ran just past zero rounds up to -0; the player should read 0.
    if (v == 0) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

}  // namespace game
