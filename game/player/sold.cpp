/*
 * Turns stick input into movement, facing and animation, one frame at a time. The walking and idle
 * handlers choose both the speed and the animator state, so update calls one of them before it
 * applies the velocity. Heading comes from a chain of detached guides rather than from turning the
 * soldier directly. Firing, ammunition, life and the second chance live in statics shared with
 * other components, and an empty gun changes the selected weapon from here.
 */
#include "game/player/sold.h"

#include "engine/animation/animator.h"
#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/combat/selectgun.h"
#include "game/combat/shooton.h"
#include "game/gamestate/gameOn.h"

namespace game {

namespace {
constexpr float kIdleReach = 0.2f;  // stick points this close count as a centred stick
constexpr float kRunSpeed = 5;
constexpr float kRampStop = 5.1f;
constexpr float kRamp = 5;       // speed gained per second of walking
constexpr float kTurnRate = 90;  // degrees per second at full deflection
constexpr float kDrift = 0.05f;  // share of the way A moves toward B per firing frame
constexpr float kFloor = -10;    // below this the soldier has fallen out of the level
constexpr float kGroundRay = 1.2f;
constexpr float kFrontRay = 10;
constexpr float kBackRay = 2;
constexpr float kFallForce = 40000;  // extra gravity while airborne, times the frame's seconds
constexpr float kBlow = 0.1f;
constexpr float kAcid = 0.02f;
constexpr int kIdle = 0, kWalk = 1, kStance = 2, kDead = 4, kRun = 10;
const engine::vec4 kRed{1, 0, 0, 1};
const engine::vec4 kWhite{1, 1, 1, 1};
}  // namespace

void sold::reflect(engine::ClassBuilder<sold>& b) {
    b.field("ani", &sold::ani)
        .field("lookB", &sold::lookB)
        .field("joyx", &sold::joyx)
        .field("joyy", &sold::joyy)
        .field("camx", &sold::camx)
        .field("camy", &sold::camy)
        .field("walkon", &sold::walkon)
        .field("runon", &sold::runon)
        .field("shoot", &sold::shoot)
        .field("player_in", &sold::player_in)
        .field("loktoA", &sold::loktoA)
        .field("A", &sold::A)
        .field("B", &sold::B)
        .field("C", &sold::C)
        .field("pos_y", &sold::pos_y)
        // Working state, readable by the runner's watches.
        .field("speed", &sold::speed)
        .field("joy_dist", &sold::joy_dist)
        .field("gro", &sold::gro)
        .required("ani")
        .required("lookB")
        .required("player_in")
        .required("loktoA")
        .required("A")
        .required("B")
        .required("C")
        .op("onwalkFront", &sold::onwalkFront)
        .op("Onidel", &sold::Onidel)
        .op("OnwalkRev", &sold::OnwalkRev)
        .op("ani_poss", &sold::ani_poss)
        .shared("enemy_detect", &sold::enemy_detect);
}

// Null both when the reference is empty and when its object has no animator; the two setters below
// then do nothing.
engine::Animator* sold::animator() const {
    engine::GameObject* o = ani.get();
    return o ? o->animator() : nullptr;
}

void sold::set_pos(int v) {
    if (engine::Animator* a = animator()) a->set_int(vocab::anim::pos, v);
}

void sold::set_param(const char* name, float v) {
    if (engine::Animator* a = animator()) a->set_float(name, v);
}

void sold::start() {
    walk = run = attack = false;
    hurtOn = false;
    timD = timE = timF = 0;
    speed = 1;
    // The guides live in world space so they do not turn with the soldier.
    for (engine::ObjRef* g : {&lookB, &loktoA, &C})
        if (engine::GameObject* o = g->get()) o->set_parent(nullptr, true);
}

void sold::update() {
    engine::World& w = world();
    engine::GameObject& me = object();
    const float dt = w.dt();

    engine::GameObject* stick = w.find(vocab::name::joyB);
    jooyB = stick ? stick->ref() : engine::ObjRef();

    // Done before the rays are cast, so they start from the restored height. Only the height
    // changes: a soldier at (3, -11, 7) with pos_y 2 returns to (3, 2, 7).
    if (const engine::vec3 p = me.position(); p.y < kFloor) me.set_position({p.x, pos_y, p.z});

    ray_cast();

    if (gameOn::play_runs()) {
        const engine::vec3 here = me.position();
        // Detached guides no longer follow their old parent, so they are carried along by position
        // alone and keep their own rotation.
        for (engine::ObjRef* g : {&lookB, &loktoA, &C})
            if (engine::GameObject* o = g->get()) o->set_position(here);

        engine::Input& in = w.input();
        joy_x = in.axis(joyx);
        joy_y = in.axis(joyy);
        cam_x = in.axis(camx);
        cam_y = in.axis(camy);

        // Without a stick point the stick reads as centred.
        joy_dist = stick ? glm::distance(here, stick->position()) : 0.0f;

        // The visible body takes the yaw lookB already has; lookB is aimed at the stick point
        // further down, so the body shows a new direction one frame later.
        engine::GameObject* facing = lookB.get();
        if (engine::GameObject* body = player_in.get(); body && facing)
            body->set_euler({0, facing->euler().y, 0});

        if (gameOn::life > 0) {
            // Set again each living frame, which also undoes the "Dead" name if life is restored.
            me.set_name(vocab::name::Player);
            if (joy_dist > kIdleReach) {
                onwalkFront();
                // While firing, lookB is not re-aimed, so the body keeps facing the way it did
                // when the shooting began.
                if (!shooton::shootOOn && facing && stick) facing->look_at(stick->position());
            } else {
                Onidel();
            }
            // Must follow the handlers above, which have just set speed: a centred stick point
            // gives 0 and stops the soldier in this same frame.
            if (engine::Body* body = me.body()) body->set_velocity(me.forward() * cam_y * speed);
            me.translate({cam_x * speed * dt, 0, 0}, engine::Space::Self);
            // The turn stick swings C, and A with it; loktoA then looks at A and the soldier
            // copies loktoA's yaw. The copy is made before loktoA is re-aimed, so the soldier
            // trails the stick by a frame. Half deflection turns C by 45 degrees per second.
            if (engine::GameObject* pivot = C.get())
                pivot->rotate({0, joy_x * kTurnRate * dt, 0}, engine::Space::World);
            engine::GameObject* heading = loktoA.get();
            if (heading) me.set_euler({0, heading->euler().y, 0});
            engine::GameObject* a = A.get();
            if (heading && a) heading->look_at(a->position());
            // Closes 5% of the remaining gap per frame, so a gap of 2 units becomes 1.9, then
            // 1.805. The step is not scaled by dt and so depends on the frame rate.
            if (engine::GameObject* b = B.get(); a && b && shooton::shootOOn)
                a->set_position(glm::mix(a->position(), b->position(), kDrift));
            // Releasing the button does not clear the flag here; in this component only death
            // does.
            if (in.button(shoot) || in.key(engine::Key::Space)) {
                shooton::shootOOn = true;
                tint_shoot(true);
            }
        }
        if (!shooton::shootOOn) tint_shoot(false);
        if (gameOn::life <= 0) {
            set_pos(kDead);
            gameOn::re_chance = true;
            // Lookups of the "Player" name, such as the one in newjoy, stop finding this object
            // from now on.
            me.set_name(vocab::name::Dead);
            shooton::shootOOn = false;
            tint_shoot(false);
        }
    }

    // The second-chance countdown runs whatever else the game is doing.
    if (gameOn::re_chance && !gameOn::gameOver) {
        set_pos(kDead);
        // Starts in the same frame that raised the offer. With 0.01 seconds left and a 0.02 second
        // frame the timer goes to -0.01, and the test below ends the game at once.
        if (gameOn::hurt_tim > 0) gameOn::hurt_tim -= dt;
        if (gameOn::hurt_tim <= 0) {
            gameOn::gameOver = true;
            gameOn::re_chance = false;
            set_pos(kDead);
        }
    }
}

void sold::tint_shoot(bool firing) {
    engine::GameObject* button = world().find(vocab::name::shoot);
    if (button && button->ui()) button->ui()->image = firing ? kRed : kWhite;
}

void sold::firing_stance() {
    // A reference, so the fallback at the end changes the weapon selected for the whole game, not
    // a local copy.
    int& gun = selectgun::gun_num;
    int left = 0;
    switch (gun) {
        case 0:
            left = 1;
            break;  // the knife never runs dry
        case 1:
            left = gameOn::pistol_limit;
            break;
        case 2:
            left = gameOn::rifel_limit;
            break;
        case 3:
            left = gameOn::shot_limit;
            break;
        case 4:
            left = gameOn::bom_limit;
            break;
        default:
            left = 0;
            break;
    }
    if (left > 0)
        set_param(vocab::anim::shootpos, static_cast<float>(gun));
    else
        gun = 0;  // empty or unknown: back to the knife, stance chosen next time
}

// Walking speeds up gradually, while firing pins the speed to a fixed value. Starting from rest, 5
// units per second are gained each second, so the run begins after about one second; after firing
// a gun at speed 4 it takes only 0.2 seconds.
void sold::onwalkFront() {
    const int gun = selectgun::gun_num;
    if (shooton::shootOOn) {
        speed = gun == 0 ? 2.0f : 4.0f;
        set_pos(kStance);
        firing_stance();
        return;
    }
    // The ramp's limit lies just above the run threshold, so the run state is reached. The last
    // step may pass 5.1 slightly, as the sum is not clamped.
    if (speed < kRampStop) speed += kRamp * world().dt();
    set_pos(speed >= kRunSpeed ? kRun : kWalk);
    // A weapon number outside 0..3 leaves the previous walk pose in place; the idle pose also
    // accepts 4.
    if (gun >= 0 && gun <= 3) set_param(vocab::anim::walkpos, static_cast<float>(gun));
}

// Unlike the forward walk this has no ramp: speed is set outright on each call.
void sold::OnwalkRev() {
    const int gun = selectgun::gun_num;
    if (shooton::shootOOn) {
        speed = gun == 0 ? 2.0f : 4.0f;
        set_pos(kStance);
        firing_stance();
        return;
    }
    speed = gun == 0 ? 1.0f : 3.0f;
    set_pos(kWalk);
    if (gun >= 0 && gun <= 3) set_param(vocab::anim::walkpos, static_cast<float>(gun));
}

// Clearing speed makes the next walk ramp up from zero, unless firing overrides it.
void sold::Onidel() {
    speed = 0;
    if (shooton::shootOOn) {
        set_pos(kStance);
        firing_stance();
        return;
    }
    set_pos(kIdle);
    const int gun = selectgun::gun_num;
    if (gun >= 0 && gun <= 4) set_param(vocab::anim::idelpos, static_cast<float>(gun));
}

// Leaves speed alone, and gives way while firing so that the event cannot replace the stance.
void sold::ani_poss() {
    if (shooton::shootOOn) return;
    set_pos(kIdle);
    const int gun = selectgun::gun_num;
    if (gun >= 0 && gun <= 4) set_param(vocab::anim::idelpos, static_cast<float>(gun));
}

void sold::ray_cast() {
    engine::GameObject& me = object();
    const engine::PhysicsWorld& physics = world().physics();
    const engine::vec3 from = me.position();
    ghit = physics.raycast(from, -me.up(), kGroundRay);
    gro = ghit.has_value();
    // Scaled by the frame time: a 0.02 second frame pushes down with 40000 x 0.02 = 800.
    if (!gro) {
        // The step overwrites the vertical velocity, so gravity alone would barely pull it down.
        if (engine::Body* body = me.body())
            body->add_force(engine::vec3(0, -kFallForce * world().dt(), 0));
    }
    fhit = physics.raycast(from, me.forward(), kFrontRay);
    bhit = physics.raycast(from, -me.forward(), kBackRay);
}

void sold::on_trigger_enter(engine::Collider& other) {
    float harm = 0;
    if (other.tag() == vocab::tag::ehit || other.tag() == vocab::tag::ehit1)
        harm = kBlow;
    else if (other.tag() == vocab::tag::acid)
        harm = kAcid;
    else
        return;
    // Life may end below zero, as 0.05 less a blow of 0.1 does, which is why death is tested with
    // <= 0. Later hits take nothing more but still spawn blood.
    if (gameOn::life > 0) gameOn::life -= harm;
    engine::GameObject& me = object();
    world().spawn(vocab::res::pblood, me.position(), me.rotation());
    me.translate({0, 0, -world().dt()}, engine::Space::Self);
}

}  // namespace game

ZF_COMPONENT(game::sold, "sold");
