/*
 * Flies the drop along its own z axis until start's delayed destroy or a contact ends it. The
 * enter, stay and collision callbacks hand what they met to touch, which tests the tags and calls
 * vanish.
 */
#include "game/enemies/acidrun.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kSpeed = 6;
constexpr float kLife = 2;
}  // namespace

void acidrun::reflect(engine::ClassBuilder<acidrun>& b) {
    b.field("gro", &acidrun::gro).field("move", &acidrun::move);
}

void acidrun::start() {
    world().destroy(object(), kLife);
}

void acidrun::update() {
    if (move) object().translate({0, 0, kSpeed * world().dt()}, engine::Space::Self);
}

void acidrun::vanish() {
    // Stops the flight as well, in case update still runs before the object is gone.
    move = false;
    world().destroy(object());
}

void acidrun::touch(const engine::GameObject& other) {
    if (other.compare_tag(vocab::tag::Player) || other.compare_tag(vocab::tag::ground) ||
        other.compare_tag(vocab::tag::wall))
        vanish();
}

void acidrun::on_trigger_enter(engine::Collider& other) {
    touch(other.object());
}

void acidrun::on_trigger_stay(engine::Collider& other) {
    touch(other.object());
}

void acidrun::on_trigger_exit(engine::Collider& other) {
    // Leaving a volume ends the flight for walls only.
    if (other.object().compare_tag(vocab::tag::wall)) vanish();
}

void acidrun::on_collision_stay(const engine::Collision& c) {
    if (c.object) touch(*c.object);
}

}  // namespace game

ZF_COMPONENT(game::acidrun, "acidrun");
