#include "game/menus/levelCheck.h"

#include "engine/core/registry.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"
#include "game/gamestate/button_sound.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/press_feedback.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
const engine::vec4 kLocked{1, 1, 1, 1};    // white
const engine::vec4 kFinished{0, 0, 1, 1};  // blue
const engine::vec4 kCurrent{0, 1, 0, 1};   // green
}  // namespace

void levelCheck::reflect(engine::ClassBuilder<levelCheck>& b) {
    b.field("levelnumber", &levelCheck::levelnumber)
        .field("levelcheck", &levelCheck::levelcheck)
        .field("lockscreen", &levelCheck::lockscreen)
        .field("leveltext", &levelCheck::leveltext)
        .field("shine", &levelCheck::shine);
}

void levelCheck::awake() {
    aud = &object().add_audio();
}

void levelCheck::start() {
    engine::Store& store = world().store();
    if (store.get_int(vocab::key::level) <= 0) store.set_int(vocab::key::level, 1);
    // Presses are handed out before the frame's steps: the volume must be right from the start.
    refresh();
}

void levelCheck::update() {
    refresh();
}

void levelCheck::refresh() {
    const int stored = world().store().get_int(vocab::key::level);
    levelcheck = std::to_string(levelnumber);
    if (engine::GameObject* t = leveltext.get()) engine::set_text(*t, levelcheck);

    if (engine::GameObject* lock = lockscreen.get()) lock->set_active(levelnumber > stored);
    // Only the current level stays pressable; finished ones cannot be played again.
    set_hit_volume(levelnumber == stored);
    set_shine(levelnumber > stored ? kLocked : levelnumber < stored ? kFinished : kCurrent);
}

void levelCheck::set_shine(const engine::vec4& c) {
    if (engine::GameObject* s = shine.get())
        if (engine::Renderer* r = s->renderer()) r->color = c;
}

void levelCheck::set_hit_volume(bool on) {
    // Only on a change: every switch reaches the physics.
    if (engine::Collider* c = object().collider(); c && c->enabled() != on) c->set_enabled(on);
}

bool levelCheck::hit_volume_on() const {
    const engine::Collider* c = object().collider();
    return !c || c->enabled();
}

void levelCheck::on_pointer_down() {
    // A finger cannot press a switched-off volume; presses named by other means must not either.
    pressed_ = hit_volume_on();
    if (!pressed_) return;
    press_grow(object(), level_press_step);
    play_button_sound(object());
}

void levelCheck::on_pointer_up() {
    if (!pressed_) return;
    pressed_ = false;
    if (world().store().get_int(vocab::key::level) < levelnumber) return;
    world().load_scene(levelcheck);
    gameOn::level = levelnumber;
    press_shrink(object(), level_press_step);
}

}  // namespace game

ZF_COMPONENT(game::levelCheck, "levelCheck");
