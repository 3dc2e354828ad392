/*
 * Runs a zombie frame by frame, keeping health, hurt and path state in the x scales of small scene
 * objects. update sets the drop number and reach, then while play runs either chases or counts out
 * the flinch, and calls die once the bar is empty. chase_step chooses pose and speed, and that
 * speed reaches the body at the next frame's velocity write. The names set by rename tell other
 * components, such as ply_trigg and fx_zombie, what state the zombie is in.
 */
#include "game/enemies/zombie.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/animator.h"
#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {

constexpr float kFallSpeed = -15;
// From this distance outward the zombie stands and wanders; with the default remove_range that
// band runs from 20 to 35.
constexpr float kChaseRange = 20;
constexpr float kAccel = 10;
constexpr float kAttackPlayback = 1.5f;
constexpr float kShuffleSpeed = 0.5f;
constexpr float kDeathDelay = 5;

// Values for the animator's integer parameter; die sends diepos, 4 or 5, through the same one.
enum pos_value { stand = 0, attack = 1, flinch = 2, walk = 7 };

}  // namespace

// A missing bar reads as 0, so such a zombie counts as dead.
float zombie::health() const {
    return lifebar ? lifebar->local_scale().x : 0;
}

// A missing marker reads as 1, so the zombie never flinches; path() likewise falls back to clear.
float zombie::hurt() const {
    return hurton ? hurton->local_scale().x : 1;
}

float zombie::path() const {
    return ray_d ? ray_d->local_scale().x : 1;
}

bool zombie::sensor_is(const char* name) const {
    return gro_obj && gro_obj->name() == name;
}

void zombie::set_pos(int v) {
    if (ani && ani->animator()) ani->animator()->set_int(vocab::anim::pos, v);
}

void zombie::show_map(bool on) {
    if (map) map->set_active(on);
}

// The caller must have a lifebar. The result may go below 0, as 0.3 less 0.4 does, and alive()
// still reads that as dead.
void zombie::hurt_by(float d) {
    lifebar->set_local_scale({lifebar->local_scale().x - d, 1, 1});
    if (hurton) hurton->set_local_scale({0, 1, 1});
}

void zombie::push_back(float n) {
    object().translate({0, 0, -n * world().dt()});
}

void zombie::blood() {
    world().spawn(vocab::res::eblood, object().position(), object().rotation());
}

bool zombie::aim_marker(engine::Collider& other) const {
    return other.object().name() == vocab::name::Target;
}

// Replaces only the vertical velocity, so sideways motion from the chase survives.
void zombie::fall() {
    if (engine::Body* b = object().body()) {
        const engine::vec3 v = b->velocity();
        b->set_velocity({v.x, kFallSpeed, v.z});
    }
}

void zombie::rename(const char* self, const char* hit) {
    object().set_name(self);
    if (hitname) hitname->set_name(hit);
}

void zombie::start() {
    if (hurton) hurton->set_local_scale({1, 1, 1});
    if (lifebar) lifebar->set_local_scale({1, 1, 1});
    show_map(false);
    diepos = world().random().range(4, 6);
    speedlim = static_cast<float>(world().random().range(5, 8));
}

void zombie::update() {
    const float dt = world().dt();

    // Drop number by the weapons unlocked so far.
    switch (gameOn::gun_unlock) {
        // Set again every frame, so the number standing in the first frame of death decides the
        // drop.
        case 1:
            bullet_num = 0;
            break;
        case 2:
            bullet_num = 1;
            break;
        case 3:
            // The upper bound is excluded: this gives 1 or 2, the next case up to 3, the last up
            // to 5.
            bullet_num = world().random().range(1, 3);
            break;
        case 4:
            bullet_num = world().random().range(1, 4);
            break;
        default:
            if (gameOn::gun_unlock >= 5) bullet_num = world().random().range(1, 6);
            break;
    }

    if (attk == 0) dist_lim = kind_.close_reach;
    if (attk == 1) dist_lim = 5;

    // Sits outside the play test, so it also acts while play is stopped; chase_step has its own
    // fall for the rest.
    if (kind_.early_fall && sensor_is(vocab::name::grofalse)) fall();

    if (gameOn::play_runs() && alive()) {
        // A marker strictly between 0 and 1 leaves the present names in place.
        if (path() >= 1) rename(vocab::name::enemy, vocab::name::enemyhit);
        if (path() <= 0) rename(vocab::name::enemywall, vocab::name::wallhit);
        // Uses the speed left by the previous frame. It overwrites the whole velocity, so
        // chase_step must call fall() after it.
        if (engine::Body* b = object().body()) b->set_velocity(object().forward() * speed);

        if (hurt() > 0) {
            chase_step(dt);
        } else {
            // The flinch lasts just over one second; refilling the marker then lets the chase
            // resume next frame, with speed climbing from 0.
            set_pos(flinch);
            speed = 0;
            hurt_tim += dt;
            if (hurt_tim > 1) {
                hurt_tim = 0;
                if (hurton) hurton->set_local_scale({1, 1, 1});
            }
        }
    }

    // Outside the play test, so death completes even when play has stopped; it repeats every frame
    // until the object is removed.
    if (!alive()) die();

    // Comes after the chase so its pose and speed win. It moves by translation because the
    // velocity write above happens only in play.
    if (alive() && gameOn::re_chance) {
        set_pos(walk);
        speed = kShuffleSpeed;
        object().translate({0, 0, speed * dt});
        wander(dt);
    }

    if (gameOn::gameOver || gameOn::gameWin) world().destroy(object());
}

// Finds the player by name each frame, so a replacement is picked up; with none, pose and speed
// stay as they were.
void zombie::chase_step(float dt) {
    engine::GameObject* p = world().find(vocab::name::Player);
    player = p ? p->ref() : engine::ObjRef();
    if (!p) return;
    if (sensor_is(vocab::name::grofalse)) fall();
    dist = glm::distance(object().position(), p->position());

    // Copies yaw alone, so the zombie stays upright when the player is higher or lower.
    const auto face = [&] {
        if (lookA) object().set_euler({0, lookA->euler().y, 0});
    };
    if (lookA) lookA->look_at(p->position());
    face();

    if (dist > remove_range) world().destroy(object());

    engine::Animator* anim = ani ? ani->animator() : nullptr;
    const float mark = path();
    // The kinds differ only for marks outside 0 to 1: 1.2 is clear only without exact_path.
    // Between 0 and 1 neither flag holds, and pose and speed carry over.
    const bool clear = kind_.exact_path ? mark == 1 : mark >= 1;
    const bool blocked = kind_.exact_path ? mark == 0 : mark <= 0;

    if (dist < kChaseRange && dist > dist_lim) {
        if (clear && sensor_is(vocab::name::grotrue)) {
            set_pos(walk);
            // The limit is tested before the step, so speed can pass it slightly: from 4.9 with
            // limit 5 and dt 0.02 it becomes 5.1.
            if (speed < speedlim) speed += kAccel * dt;
            if (anim) {
                // Playback rises in bands with speed; from 5.5 up the last value stays.
                if (speed <= 1.5f)
                    anim->speed = 0.5f;
                else if (speed <= 4.5f)
                    anim->speed = 0.8f;
                else if (speed < 5.5f)
                    anim->speed = 1;
            }
        }
        if (blocked) {
            set_pos(stand);
            speed = 0;
        }
    }

    // A distance equal to dist_lim belongs to the attack, since the chase band excludes it.
    if (dist <= dist_lim && (!kind_.attack_needs_path || mark >= 1)) {
        set_pos(attack);
        if (anim) anim->set_float(vocab::anim::epos, attk);
        speed = 0;
        if (engine::Body* b = object().body()) b->set_angular_velocity({0, 0, 0});
        face();
        if (anim) anim->speed = kAttackPlayback;
    }

    if (dist >= kChaseRange) {
        if (anim) anim->speed = 1;
        set_pos(stand);
        speed = 0;
        wander(dt);
    }
}

void zombie::wander(float dt) {
    truntim += dt;
    if (truntim > 2) {
        const int turn = world().random().range(-100, 100);
        // The draw is scaled by the step: 50 at dt 0.02 turns the zombie 1 degree.
        object().rotate({0, static_cast<float>(turn) * dt, 0});
        truntim = 0;
    }
}

void zombie::die() {
    engine::GameObject& me = object();
    // Must hold the body still, because a dynamic one would sink through the ground once its
    // colliders become triggers below.
    if (engine::Body* b = me.body(); b && !b->kinematic()) b->set_kinematic(true);
    for (auto& c : me.colliders())
        if (!c->trigger()) c->set_trigger(true);
    if (lifebar) lifebar->set_local_scale({0, kind_.dead_bar_y, kind_.dead_bar_y});
    rename(vocab::name::dead, vocab::name::edead);
    me.set_layer(engine::kIgnoreRaycastLayer);
    // Asked every frame in the rules, but only the first request can ever decide.
    if (!removal_asked_) {
        removal_asked_ = true;
        world().destroy(me, kDeathDelay);
    }
    set_pos(diepos);
    show_map(false);
    // Counts frames, not seconds. It equals 1 in a single frame, so drop() runs once; the cap only
    // stops the count.
    if (dietim < 10) dietim += 1;
    if (dietim == 1) drop();
}

// In carmode numbers 1 to 4 yield nothing and only 5 still drops; 0 yields nothing in either mode.
void zombie::drop() {
    const char* what = nullptr;
    switch (bullet_num) {
        case 1:
            what = gameOn::carmode ? nullptr : vocab::res::gg1;
            break;
        case 2:
            what = gameOn::carmode ? nullptr : vocab::res::gg2;
            break;
        case 3:
            what = gameOn::carmode ? nullptr : vocab::res::gg3;
            break;
        // Hand-bomb ammunition once bombs are unlocked, for both classes.
        case 4:
            what = gameOn::carmode ? nullptr : vocab::res::gg4;
            break;
        case 5:
            what = vocab::res::gg5;
            break;
        default:
            break;
    }
    if (what) world().spawn(what, object().position(), object().rotation());
}

void zombie::on_trigger_exit(engine::Collider& other) {
    if (aim_marker(other)) show_map(false);
}

void zombie::on_collision_stay(const engine::Collision& c) {
    if (c.collider && c.collider->object().compare_tag(vocab::tag::ground)) gro = true;
}

void zombie::on_collision_exit(const engine::Collision& c) {
    if (c.collider && c.collider->object().compare_tag(vocab::tag::ground)) gro = false;
}

}  // namespace game
