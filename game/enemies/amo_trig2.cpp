/*
 * The volume's callbacks fill or empty the bar and update watches it: the bar's x scale is the
 * only progress kept. At 1 the crate opens, shuts its own triggers and writes the refill counts to
 * gameOn.
 */
#include "game/enemies/amo_trig2.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/enemies/area_trigger.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kStep = 0.05f;  // bar filled per physics step of staying
}  // namespace

void amo_trig2::reflect(engine::ClassBuilder<amo_trig2>& b) {
    b.field("ani", &amo_trig2::ani)
        .field("loading", &amo_trig2::loading)
        .required("ani")
        .required("loading");
}

void amo_trig2::start() {
    area::set_pos(ani, 0);
    area::collapse_bar(loading);
}

void amo_trig2::on_trigger_enter(engine::Collider& other) {
    if (area::is_player(other)) area::door_sound(*this);
}

void amo_trig2::on_trigger_stay(engine::Collider& other) {
    engine::GameObject* bar = loading.get();
    if (!bar || !area::is_player(other)) return;
    const float x = bar->local_scale().x;
    // From 0 it takes about twenty steps; the test stops filling once x reaches 1.
    if (x < 1) area::set_bar(loading, x + kStep);
}

void amo_trig2::on_trigger_exit(engine::Collider& other) {
    if (area::is_player(other)) area::collapse_bar(loading);
}

void amo_trig2::update() {
    engine::GameObject* bar = loading.get();
    if (!bar || bar->local_scale().x < 1) return;
    area::set_pos(ani, 1);
    // Closing the triggers and emptying the bar make this happen once: x stays 0, so the next
    // update returns early. Without that, the counts would be refilled each frame.
    area::close_triggers(object());
    area::collapse_bar(loading);
    engine::GameObject& me = object();
    world().spawn(vocab::res::Spark, me.position(), me.rotation());
    // Set outright, not added: a full crate is a full crate.
    gameOn::pistol_limit = gameOn::pistol_full;
    gameOn::rifel_limit = gameOn::rifle_full;
    gameOn::shot_limit = 10;
    gameOn::bom_limit = 5;
}

}  // namespace game

ZF_COMPONENT(game::amo_trig2, "amo_trig2");
