/*
 * Lets a separate pivot do the aiming: each frame it is put on the object and turned to the
 * player, and only its yaw is copied back, so the object never tilts.
 */
#include "game/enemies/e_lokk.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kCreep = 0.1f;
}

void e_lokk::reflect(engine::ClassBuilder<e_lokk>& b) {
    b.field("lookA", &e_lokk::lookA).field("player", &e_lokk::player).required("lookA");
}

void e_lokk::start() {
    // Detached so that turning the object does not turn the pivot too; update() has to move it by
    // hand.
    if (lookA) lookA->set_parent(nullptr, true);
}

void e_lokk::update() {
    if (!lookA) return;
    engine::GameObject& me = object();
    lookA->set_position(me.position());
    engine::GameObject* p = world().find(vocab::name::Player);
    player = p ? p->ref() : engine::ObjRef();
    if (!p) return;
    lookA->look_at(p->position());
    me.set_euler({0, lookA->euler().y, 0});
    me.translate({0, 0, kCreep * world().dt()});
}

}  // namespace game

ZF_COMPONENT(game::e_lokk, "e_lokk");
