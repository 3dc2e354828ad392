/*
 * Shows saved results on the map by reading the store: one component colours a level's star icons
 * and writes its best time, the other adds up the best stars of all levels from 1 to `levels`.
 * Neither writes to the store, and both rebuild their output on every update, so a newly saved
 * result appears without any notification.
 */
#include "game/menus/level_stars.h"

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/format.h"
#include "game/gamestate/level_result.h"
#include "game/progress/progress_keys.h"

namespace game {

namespace {
const engine::vec4 kLit{1, 0.8f, 0.15f, 1};
const engine::vec4 kDark{0.2f, 0.2f, 0.22f, 1};
const engine::vec3 kLitGlow{0.5f, 0.35f, 0};
}  // namespace

void level_stars::reflect(engine::ClassBuilder<level_stars>& b) {
    b.field("levelnumber", &level_stars::levelnumber)
        .field("stars", &level_stars::stars, 3)
        .field("best", &level_stars::best);
}

void level_stars::update() {
    const engine::Store& store = world().store();
    const int n = store.get_int(progress::best_stars_key(levelnumber));
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (engine::GameObject* s = stars[i].get())
            if (engine::Renderer* r = s->renderer()) {
                // Icon i is lit while i is below the star count: with 2 stars, icons 0 and 1 light
                // up and icon 2 goes dark.
                const bool lit = static_cast<int>(i) < n;
                r->color = lit ? kLit : kDark;
                r->emission = lit ? kLitGlow : engine::vec3(0);
            }
    if (engine::GameObject* t = best.get()) {
        const float secs = store.get_float(progress::best_time_key(levelnumber));
        engine::set_text(*t, secs > 0 ? clock_text(secs) : "");
    }
}

void stars_total::reflect(engine::ClassBuilder<stars_total>& b) {
    b.field("levels", &stars_total::levels).field("label", &stars_total::label);
}

int stars_total::total(const engine::Store& store, int levels) {
    int sum = 0;
    // Level numbers start at 1, not 0; with `levels` at 12 the label counts towards 36.
    for (int l = 1; l <= levels; ++l) sum += store.get_int(progress::best_stars_key(l));
    return sum;
}

void stars_total::update() {
    if (engine::GameObject* o = label.get())
        engine::set_text(
            *o, "STARS " + int_text(total(world().store(), levels)) + " / " + int_text(3 * levels));
}

}  // namespace game

ZF_COMPONENT(game::level_stars, "level_stars");
ZF_COMPONENT(game::stars_total, "stars_total");
