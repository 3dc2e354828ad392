#include "game/menus/loading_bar.h"

#include "engine/core/registry.h"
namespace game {

void loading_bar::start() {
    object().set_local_scale({0, 1, 1});
}

void loading_bar::update() {
    engine::GameObject& o = object();
    if (o.local_scale().x < 1) o.set_local_scale({o.local_scale().x + load_speed, 1, 1});
    // Completes in the same frame as the growth that filled it.
    if (o.local_scale().x >= 1) complete();
}

}  // namespace game
