/*
 * Drives the boss as a state machine held in `state` and `tim`: update() walks it at the player,
 * begins a wind-up within `reach`, calls slam() when that time is up and returns to walking after
 * the recovery. Health has no variable of its own; it is the x scale of `lifebar`, which hurt()
 * lowers from the trigger callbacks and update() tests to call die(). The wind-up signs,
 * telegraph() and `zone`, are undone by both slam() and die().
 */
#include "game/enemies/boss_zom.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/scene/body.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
// reflect() exposes `state` as a plain int, so renumbering these changes the meaning of any value
// set through that field.
constexpr int kWalk = 0, kWindup = 1, kRecover = 2, kDead = 3;
constexpr float kDeathDelay = 5;
}  // namespace

// Only `lifebar` is required, which is why it is used without a null test in places where the
// other references are checked.
void boss_zom::reflect(engine::ClassBuilder<boss_zom>& b) {
    b.field("lifebar", &boss_zom::lifebar)
        .field("hudbar", &boss_zom::hudbar)
        .field("model", &boss_zom::model)
        .field("glow", &boss_zom::glow)
        .field("zone", &boss_zom::zone)
        .field("hp", &boss_zom::hp)
        .field("speed", &boss_zom::speed)
        .field("wake", &boss_zom::wake)
        .field("reach", &boss_zom::reach)
        .field("windup", &boss_zom::windup)
        .field("recover", &boss_zom::recover)
        .field("slam_len", &boss_zom::slam_len)
        .field("slam_half", &boss_zom::slam_half)
        .field("slam_hurt", &boss_zom::slam_hurt)
        .field("state", &boss_zom::state)
        .field("tim", &boss_zom::tim)
        .field("slams", &boss_zom::slams)
        .required("lifebar");
}

void boss_zom::start() {
    lifebar->set_local_scale({1, 1, 1});
    if (hudbar) hudbar->set_local_scale({1, 1, 1});
    if (zone) zone->set_active(false);
    telegraph(0);
}

// May be negative after a strong hit, so callers compare with <= 0, not == 0.
float boss_zom::health() const {
    return lifebar ? lifebar->local_scale().x : 0;
}

bool boss_zom::in_slam(engine::vec3 p) const {
    // Multiplying by the scale turns local distances back into world units: at scale 2, a point 4
    // units ahead has local z 2, and 2 * 2 = 4 is within a `slam_len` of 4.5. Height is ignored.
    const engine::vec3 local = object().inverse_transform_point(p);
    const engine::vec3 s = object().lossy_scale();
    const float z = local.z * s.z, x = local.x * s.x;
    return z >= 0 && z <= slam_len && std::fabs(x) <= slam_half;
}

void boss_zom::telegraph(float t) {
    if (model) model->set_local_euler({-25 * t, 0, 0});
    if (glow)
        if (engine::Renderer* r = glow->renderer()) r->emission = engine::vec3(1.5f, 0.2f, 0) * t;
}

void boss_zom::update() {
    const float dt = world().dt();
    // Tested ahead of play_runs(), so a death is carried through even while play is stopped.
    if (state == kDead || health() <= 0) {
        die();
    } else if (gameOn::play_runs()) {
        engine::GameObject& me = object();
        engine::GameObject* p = world().find(vocab::name::Player);
        engine::Body* body = me.body();
        // Drops last frame's walking speed but keeps the vertical part for falling; only the
        // walking branch sets it again, so the boss stands still in the other states.
        if (body) body->set_velocity({0, body->velocity().y, 0});
        tim += dt;
        const engine::vec3 to = p ? p->position() - me.position() : engine::vec3(0);
        const float flat = std::hypot(to.x, to.z);
        if (state == kWalk && p && flat <= wake) {
            // Yaw 0 faces +z, so a player straight along +x gives 90 degrees. Almost on top of the
            // player there is no usable direction, and the old heading stays.
            if (flat > 1e-3f) me.set_euler({0, glm::degrees(std::atan2(to.x, to.z)), 0});
            if (flat <= reach) {
                // The slam's direction is fixed from here on: the player can step out of it.
                state = kWindup;
                tim = 0;
                if (zone) zone->set_active(true);
            } else if (body) {
                const engine::vec3 f = me.forward() * speed;
                body->set_velocity({f.x, body->velocity().y, f.z});
            }
        } else if (state == kWindup) {
            telegraph(std::min(tim / windup, 1.0f));
            // The slam comes even if the player has left `reach` meanwhile.
            if (tim > windup) slam();
        } else if (state == kRecover && tim > recover) {
            state = kWalk;
            tim = 0;
        }
    }
    if (gameOn::gameOver || gameOn::gameWin) world().destroy(object());
}

void boss_zom::slam() {
    ++slams;
    state = kRecover;
    tim = 0;
    telegraph(0);
    if (zone) zone->set_active(false);
    engine::GameObject* p = world().find(vocab::name::Player);
    // Judged by where the player is at this moment. The life test keeps a player already at zero
    // from losing more.
    if (p && in_slam(p->position()) && gameOn::life > 0) {
        gameOn::life -= slam_hurt;
        world().spawn(vocab::res::pblood, p->position(), p->rotation());
    }
    // The blast appears at the middle of the area, 2.25 units ahead for a length of 4.5.
    world().spawn(vocab::res::blast2, object().position() + object().forward() * (slam_len * 0.5f),
                  object().rotation());
}

// Runs on every update once dead, so one-time work is guarded: the first block by `state`, the
// removal by `removal_asked_`. They are separate so that a boss whose `state` was already 3 is
// still removed.
void boss_zom::die() {
    engine::GameObject& me = object();
    if (state != kDead) {
        state = kDead;
        telegraph(0);
        if (zone) zone->set_active(false);
        if (hudbar) hudbar->set_local_scale({0, 1, 1});
        me.set_name(vocab::name::dead);
        me.set_layer(engine::kIgnoreRaycastLayer);
        // Kinematic because the colliders become triggers next, and a falling body would drop
        // through the floor.
        if (engine::Body* b = me.body()) b->set_kinematic(true);
        for (auto& c : me.colliders()) c->set_trigger(true);
        world().spawn(vocab::res::gg5, me.position(), me.rotation());
    }
    // Also clears a negative scale left by hurt().
    lifebar->set_local_scale({0, 1, 1});
    if (!removal_asked_) {
        removal_asked_ = true;
        world().destroy(me, kDeathDelay);
    }
}

void boss_zom::hurt(float points) {
    const float x = health();
    if (x <= 0 || hp <= 0) return;
    // Points become a share of the bar: with `hp` 40, a "phit" takes 1/40 = 0.025 and a blast
    // 10/40 = 0.25. The test above keeps `hp` from being a zero divisor.
    const float left = x - points / hp;
    lifebar->set_local_scale({left, 1, 1});
    // Clamped for display only: 0.1 left minus 0.25 puts -0.15 in `lifebar` but 0 here.
    if (hudbar) hudbar->set_local_scale({std::max(left, 0.0f), 1, 1});
    world().spawn(vocab::res::eblood, object().position() + engine::vec3(0, 1.5f, 0),
                  object().rotation());
}

void boss_zom::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& o = other.object();
    if (health() <= 0) return;
    float points = 0;
    if (o.compare_tag(vocab::tag::phit)) points = kPhit;
    if (o.compare_tag(vocab::tag::phit2)) points = kPhit2;
    if (o.compare_tag(vocab::tag::phit3)) points = kPhit3;
    if (points > 0) {
        hurt(points);
        if (engine::Collider* c = o.collider()) c->set_enabled(false);  // a bullet hurts once
    }
    if (o.compare_tag(vocab::tag::bom)) hurt(kBom);
}

void boss_zom::on_trigger_stay(engine::Collider& other) {
    // Repeats while contact lasts, each call taking 0.06/40 = 0.0015 of a full bar at the default
    // `hp`.
    if (other.object().compare_tag(vocab::tag::bathit)) hurt(kKnife);
}

}  // namespace game

ZF_COMPONENT(game::boss_zom, "boss_zom");
