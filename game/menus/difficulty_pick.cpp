/*
 * The store holds the only copy of the choice: a button writes its value there, and update colours
 * the buttons from what it reads back. A change made elsewhere therefore shows at the next update.
 */
#include "game/menus/difficulty_pick.h"

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"
#include "game/progress/progress_keys.h"
#include "game/progress/upgrades.h"

namespace game {

namespace {
// Button order on the map, and the stored value each one writes.
constexpr int kStored[3] = {static_cast<int>(upgrades::Difficulty::easy),
                            static_cast<int>(upgrades::Difficulty::normal),
                            static_cast<int>(upgrades::Difficulty::hard)};
}  // namespace

void difficulty_pick::reflect(engine::ClassBuilder<difficulty_pick>& b) {
    b.field("buttons", &difficulty_pick::buttons, 3)
        .field("lit", &difficulty_pick::lit)
        .field("dim", &difficulty_pick::dim);
    b.op("easy", &difficulty_pick::easy)
        .op("normal", &difficulty_pick::normal)
        .op("hard", &difficulty_pick::hard);
}

void difficulty_pick::update() {
    const int d = static_cast<int>(upgrades::difficulty(world().store()));
    // The index also reads kStored, so the list must not hold more than three buttons, in the
    // order easy, normal, hard.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (engine::GameObject* o = buttons[i].get())
            if (engine::UiElement* ui = o->ui()) {
                // Compares stored values, not positions: normal is stored as 0 but sits at index
                // 1, so comparing the index would light easy instead.
                ui->image = kStored[i] == d ? lit : dim;
                ui->has_image = true;
            }
}

void difficulty_pick::choose(int d) {
    world().store().set_int(progress::difficulty_key, d);
    play_button_sound(object());
    // Must follow the store write, since update reads the value back; calling it here moves the
    // light without waiting for the next frame.
    update();
}

void difficulty_pick::easy() {
    choose(kStored[0]);
}
void difficulty_pick::normal() {
    choose(kStored[1]);
}
void difficulty_pick::hard() {
    choose(kStored[2]);
}

}  // namespace game

ZF_COMPONENT(game::difficulty_pick, "difficulty_pick");
