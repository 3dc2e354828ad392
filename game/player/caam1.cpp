/*
 * Follows the player with a camera arm whose pitch and length react to the shared
 * cam_ray::wall_hit flag. While the flag is set the arm rises and stretches and the cammm timer is
 * held at 0; once it clears, the timer has to pass kSettle before the arm moves back. The look
 * stick can then still limit the length.
 */
#include "game/player/caam1.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/player/cam_ray.h"

namespace game {

namespace {
constexpr float kDead = 0.1f;
constexpr float kStartPitch = 5, kTopPitch = 90;
constexpr float kShort = 3, kLong = 6, kCapped = 5;
constexpr float kGrow = 2;    // arm units per second
constexpr float kSettle = 3;  // seconds without a wall before the arm settles back
}  // namespace

void caam1::reflect(engine::ClassBuilder<caam1>& b) {
    b.field("dir", &caam1::dir)
        .field("camroll", &caam1::camroll)
        .field("camlok", &caam1::camlok)
        .field("joyx", &caam1::joyx)
        .field("joyy", &caam1::joyy)
        .field("pos_z", &caam1::pos_z)
        .field("cammm", &caam1::cammm)
        .required("camroll")
        .required("camlok");
}

void caam1::start() {
    if (engine::GameObject* arm = camroll.get()) arm->set_local_euler({kStartPitch, 0, 0});
    pos_z = kShort;
    cammm = 0;
}

void caam1::update() {
    engine::World& w = world();
    joy_X = w.input().axis(joyx);
    joy_Y = w.input().axis(joyy);

    engine::GameObject* end = camlok.get();
    // This uses the length left by the previous frame, since pos_z is changed further down.
    if (end) end->set_local_position({0, 0, -pos_z});

    engine::GameObject* p = w.find(vocab::name::Player);
    player = p ? p->ref() : engine::ObjRef();
    // Without a player the timer, pitch and length all stand still until one is found again.
    if (!p) return;

    engine::GameObject& me = object();
    me.set_position(p->position());
    if (dir)
        me.set_euler({0, p->euler().y, 0});
    else if (end)
        end->look_at(p->position());

    engine::GameObject* arm = camroll.get();
    const float dt = w.dt();
    // Pitch changes per frame but length per second: rising from 5 to 90 degrees takes 85 frames,
    // while stretching from 3 to 6 at 2 units a second takes 1.5 seconds.
    if (cam_ray::wall_hit) {
        cammm = 0;
        if (arm && arm->local_euler().x < kTopPitch)
            arm->set_local_euler({arm->local_euler().x + 1, 0, 0});
        if (pos_z < kLong) {
            pos_z += kGrow * dt;
            if (pos_z >= kLong) pos_z = kLong;
        }
    } else {
        cammm += dt;
        if (cammm > kSettle) {
            if (arm && arm->local_euler().x > kStartPitch)
                arm->set_local_euler({arm->local_euler().x - 1, 0, 0});
            if (pos_z > kShort) {
                // A step that overshoots, say to 2.98, is put back to exactly 3 below.
                pos_z -= kGrow * dt;
                if (pos_z <= kShort) pos_z = kShort;
            }
        }
    }
    if (joy_Y < -kDead && pos_z <= kShort) pos_z = kShort;
    // Pushing the look stick forward pulls in an arm a wall has stretched past 5.
    if (joy_Y > kDead && pos_z >= kCapped) pos_z = kCapped;
}

}  // namespace game

ZF_COMPONENT(game::caam1, "caam1");
