/*
 * Flies a projectile along its own z axis and blows it on a solid contact with anything or when
 * the fuse runs out. Both paths share exploded_, so the later one adds no second blast.
 */
#include "game/combat/boom2.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/combat/explode.h"
#include "game/gamestate/vocabulary.h"

namespace game::second {

namespace {
constexpr float kSpeed = 20;
constexpr float kFuse = 2;
}  // namespace

void boom::reflect(engine::ClassBuilder<boom>& b) {
    b.field("tim", &boom::tim).field("move", &boom::move);
}

void boom::awake() {
    move = true;
}

void boom::start() {
    move = true;
}

void boom::update() {
    const float dt = world().dt();
    if (move) object().translate({0, 0, kSpeed * dt}, engine::Space::Self);
    tim += dt;
    // Strictly greater: with steps of 0.5 s, tim is exactly 2 on the fourth update and the fifth
    // one blows.
    if (tim > kFuse) {
        tim = 0;
        explode(*this, vocab::res::pref_Bom, exploded_);
    }
}

void boom::on_collision_enter(const engine::Collision&) {
    explode(*this, vocab::res::pref_Bom, exploded_);
    move = false;
}

}  // namespace game::second

ZF_COMPONENT(game::second::boom, "second.boom");
