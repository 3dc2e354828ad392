/*
 * Places the camera rig on the player each frame and tilts its arm in fixed steps with the look
 * stick. The pitch is kept in the arm's own rotation, not in a field. When no player is found, the
 * update ends early and both rig and arm stay as they are.
 */
#include "game/player/caam.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float kDead = 0.1f;
// The limits are tested before a step is added, so start, step and stops must fit together: five
// steps of 3 from 25 land exactly on 40 or on 10. Other values could overshoot a stop by part of a
// step.
constexpr float kStart = 25, kTop = 40, kBottom = 10, kStep = 3;
}  // namespace

void caam::reflect(engine::ClassBuilder<caam>& b) {
    b.field("dir", &caam::dir)
        .field("camroll", &caam::camroll)
        .field("joyx", &caam::joyx)
        .field("joyy", &caam::joyy)
        .required("camroll");
}

void caam::start() {
    if (engine::GameObject* arm = camroll.get()) arm->set_local_euler({kStart, 0, 0});
}

void caam::update() {
    engine::World& w = world();
    joy_X = w.input().axis(joyx);
    joy_Y = w.input().axis(joyy);

    engine::GameObject* p = w.find(vocab::name::Player);
    player = p ? p->ref() : engine::ObjRef();
    if (!p) return;

    engine::GameObject& me = object();
    me.set_position(p->position());
    if (dir) me.set_euler({0, p->euler().y, 0});

    engine::GameObject* arm = camroll.get();
    if (!arm) return;
    // The pitch reads back exactly what was written, so the stops at 40 and 10 hold.
    if (joy_Y > kDead && arm->local_euler().x < kTop)
        arm->set_local_euler({arm->local_euler().x + kStep, 0, 0});
    if (joy_Y < -kDead && arm->local_euler().x > kBottom)
        arm->set_local_euler({arm->local_euler().x - kStep, 0, 0});
}

}  // namespace game

ZF_COMPONENT(game::caam, "caam");
