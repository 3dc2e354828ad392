/*
 * Eases the rig towards the player, copies the player's yaw and tilts the camera with the look
 * stick. The follow and the tilt are independent, so a missing player stops only the first. The
 * tilt is bounded by the step counter rollA, not by the camera's actual angle.
 */
#include "game/player/campos.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

namespace {
constexpr float kDead = 0.1f;  // look-stick readings up to this count as centred
constexpr float kEase = 0.1f;  // follow factor per second of game clock
constexpr float kRollUp = 50, kRollDown = -25;
constexpr float kTiltUp = -20, kTiltDown = 30;  // degrees per second
}  // namespace

void campos::reflect(engine::ClassBuilder<campos>& b) {
    b.field("Player", &campos::Player)
        .field("pos", &campos::pos)
        .field("cam", &campos::cam)
        .field("joyx", &campos::joyx)
        .field("camx", &campos::camx)
        .field("camy", &campos::camy)
        .field("rollA", &campos::rollA)
        .required("Player")
        .required("cam");
}

void campos::start() {
    rollA = 0;
}

void campos::update() {
    engine::World& w = world();
    engine::GameObject& me = object();
    joy_x = w.input().axis(joyx);
    cam_x = w.input().axis(camx);
    cam_y = w.input().axis(camy);

    if (engine::GameObject* p = Player.get()) {
        // The factor grows with the game clock: 0.2 at 2 seconds, and 1 from 10 seconds on, when
        // the rig sits exactly on the player.
        const float t = std::clamp(kEase * w.time().time, 0.0f, 1.0f);
        me.set_position(glm::mix(me.position(), p->position(), t));
        const engine::vec3 e = me.euler();
        // Only the yaw comes from the player; the rig keeps its own pitch and roll.
        me.set_euler({e.x, p->euler().y, e.z});
    }

    engine::GameObject* tilt = cam.get();
    const float dt = w.dt();
    // The counter moves by one per frame while the rotation follows the frame time. At 0.02
    // seconds a frame, the 50 steps from 0 to the upper stop turn the camera by 20 degrees.
    if (cam_y > kDead && rollA < kRollUp) {
        rollA += 1;
        if (tilt) tilt->rotate({kTiltUp * dt, 0, 0}, engine::Space::Self);
    } else if (cam_y < -kDead && rollA > kRollDown) {
        rollA -= 1;
        if (tilt) tilt->rotate({kTiltDown * dt, 0, 0}, engine::Space::Self);
    }
}

}  // namespace game

ZF_COMPONENT(game::campos, "campos");
