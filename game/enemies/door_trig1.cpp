/*
 * Keeps the progress in the bar's x scale alone: staying drains it, leaving refills it, and
 * update() opens the door when it finds the bar empty.
 */
#include "game/enemies/door_trig1.h"

#include "engine/core/registry.h"
#include "game/enemies/area_trigger.h"

namespace game {

namespace {
constexpr float kStep = 0.01f;  // bar drained per physics step of staying
}  // namespace

void door_trig1::reflect(engine::ClassBuilder<door_trig1>& b) {
    b.field("ani", &door_trig1::ani)
        .field("loading", &door_trig1::loading)
        .required("ani")
        .required("loading");
}

void door_trig1::start() {
    area::set_pos(ani, 0);
    area::set_bar(loading, 1);
}

void door_trig1::on_trigger_enter(engine::Collider& other) {
    if (area::is_player(other)) area::door_sound(*this);
}

void door_trig1::on_trigger_stay(engine::Collider& other) {
    engine::GameObject* bar = loading.get();
    if (!bar || !area::is_player(other)) return;
    const float x = bar->local_scale().x;
    // From 1, steps of 0.01 take about 100 calls. Rounding may end just off zero, so the tests
    // here and in update() use > 0, not equality.
    if (x > 0) area::set_bar(loading, x - kStep);
}

void door_trig1::on_trigger_exit(engine::Collider& other) {
    if (area::is_player(other)) area::set_bar(loading, 1);
}

void door_trig1::update() {
    engine::GameObject* bar = loading.get();
    // Without a bar there is no progress to read, and the door stays shut.
    if (!bar || bar->local_scale().x > 0) return;
    area::set_pos(ani, 1);
    area::close_triggers(object());
    area::collapse_bar(loading);
}

}  // namespace game

ZF_COMPONENT(game::door_trig1, "door_trig1");
