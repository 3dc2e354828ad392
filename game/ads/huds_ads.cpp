#include "game/ads/huds_ads.h"

#include <cmath>
#include <string>

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "game/gamestate/gameOn.h"

namespace game {

void huds_ads::reflect(engine::ClassBuilder<huds_ads>& b) {
    b.field("txt", &huds_ads::txt).required("txt").min_size("txt", 1);
}

void huds_ads::update() {
    if (txt.empty()) return;
    engine::GameObject* label = txt[0].get();
    if (!label) return;
    // The next whole second up; through int so a countdown just below 0 reads "0", not "-0".
    const int seconds = static_cast<int>(std::ceil(gameOn::hurt_tim));
    engine::set_text(*label, std::to_string(seconds));
}

}  // namespace game

ZF_COMPONENT(game::huds_ads, "huds_ads");
