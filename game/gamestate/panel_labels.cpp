/*
 * Rewrites its labels every frame from the static coins and level of gameOn plus the banked coins
 * in the store. Nothing is cached between frames.
 */
#include "game/gamestate/panel_labels.h"

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/format.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
// An unset reference resolves to null and is skipped, so update can write every label without
// checking which ones the scene uses.
void put(engine::TextRef& ref, const std::string& s) {
    if (engine::GameObject* o = ref.get()) engine::set_text(*o, s);
}
}  // namespace

void panel_labels::reflect(engine::ClassBuilder<panel_labels>& b) {
    b.field("counter", &panel_labels::counter)
        .field("title", &panel_labels::title)
        .field("title_suffix", &panel_labels::title_suffix)
        .field("level_coins", &panel_labels::level_coins)
        .field("total", &panel_labels::total);
}

void panel_labels::update() {
    const float banked = world().store().get_float(vocab::key::coins);
    put(counter, float_text(gameOn::coins));
    put(title, "Level " + int_text(gameOn::level) + title_suffix);
    put(level_coins, "Coins this level: " + float_text(gameOn::coins));
    // With 550 banked and 40 picked up this reads "Total: 590"; the sum holds while the level's
    // coins are not yet in the store.
    put(total, "Total: " + float_text(banked + gameOn::coins));
}

}  // namespace game

ZF_COMPONENT(game::panel_labels, "panel_labels");
