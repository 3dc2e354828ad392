/*
 * Moves a thrown bomb and decides when it blows. Updates during running play advance both its
 * flight and its fuse. The fuse, a solid contact and a trigger entry all end in blow(), which
 * hands exploded_ to explode so that several causes give one blast.
 */
#include "game/combat/boom.h"

#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/world.h"
#include "game/combat/explode.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kSpeed = 10;
constexpr float kLift = 5000;  // times the frame's seconds: the throw's upward push
constexpr float kFuse = 0.5f;
}  // namespace

void boom::reflect(engine::ClassBuilder<boom>& b) {
    b.field("tim", &boom::tim).field("move", &boom::move).field("speed", &boom::speed);
}

void boom::start() {
    speed = kSpeed;
    // The force is scaled by one frame's seconds: at a dt of 0.02 it is 5000 * 0.02 = 100.
    if (engine::Body* body = object().body()) body->add_force({0, kLift * world().dt(), 0});
}

void boom::update() {
    // This holds back flight and fuse only; touch has no such test.
    if (!gameOn::play_runs()) return;
    const float dt = world().dt();
    if (move) object().translate({0, 0, speed * dt}, engine::Space::Self);
    tim += dt;
    if (tim > kFuse) {
        tim = 0;
        blow();
    }
}

void boom::blow() {
    explode(*this, vocab::res::Bom1, exploded_);
    move = false;
    speed = 0;
}

void boom::touch(const engine::GameObject& other) {
    if (other.name() == vocab::name::enemy || other.compare_tag(vocab::tag::ground)) blow();
}

void boom::on_collision_stay(const engine::Collision& c) {
    if (c.object) touch(*c.object);
}

void boom::on_trigger_enter(engine::Collider& other) {
    touch(other.object());
}

}  // namespace game

ZF_COMPONENT(game::boom, "boom");
