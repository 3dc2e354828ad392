#pragma once
// How the HUD writes numbers: an int in plain decimal, a float in the general format with up to
// 7 significant digits (120 -> "120", 2.5 -> "2.5").
#include <string>

namespace game {

std::string int_text(int v);
std::string float_text(float v);

}  // namespace game
