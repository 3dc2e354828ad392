#include "game/player/plyer_car.h"

#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

namespace {
constexpr float kFall = -20;  // vertical velocity while off the ground
constexpr float kGroundRay = 0.7f;
constexpr float kCrashRay = 2.2f;  // forward and back
constexpr float kSteer = 70;       // degrees per second per g of sideways tilt
constexpr float kThrottle = 5;     // speed gained or lost per second
constexpr float kTopSpeed = 15;
constexpr float kStopBand = 0.9f;  // coasting below this stops dead
constexpr float kCounterCap = 10;
constexpr float kBlow = 0.1f;
constexpr float kAcid = 0.01f;
constexpr float kCrash = 0.05f;

bool solid_obstacle(const engine::RayHit& h) {
    const std::string& tag = h.collider->tag();
    return tag == vocab::tag::ground || tag == vocab::tag::wall;
}
}  // namespace

void plyer_car::reflect(engine::ClassBuilder<plyer_car>& b) {
    b.field("camx", &plyer_car::camx)
        .field("camy", &plyer_car::camy)
        .field("blastpos", &plyer_car::blastpos)
        // Working state, readable by the runner's watches.
        .field("hurtOn", &plyer_car::hurtOn)
        .field("gro", &plyer_car::gro)
        .field("cam_x", &plyer_car::cam_x)
        .field("cam_y", &plyer_car::cam_y)
        .field("joy_dist", &plyer_car::joy_dist)
        .field("speed", &plyer_car::speed)
        .field("tim", &plyer_car::tim)
        .field("timB", &plyer_car::timB)
        .field("screenwidth", &plyer_car::screenwidth)
        .field("timC", &plyer_car::timC);
}

void plyer_car::start() {
    hurtOn = false;
    speed = 0;
    tim = 0;
    // Whole pixels: an odd width leaves the middle pixel's right half to the reverse pedal.
    screenwidth = static_cast<float>(static_cast<int>(world().input().screen_size().x) / 2);
    // Steering is by tilt, so the screen may go untouched for long stretches.
    world().screen_never_sleeps = true;
}

void plyer_car::fall() {
    if (engine::Body* body = object().body()) {
        const engine::vec3 v = body->velocity();
        body->set_velocity({v.x, kFall, v.z});
    }
}

void plyer_car::update() {
    engine::World& w = world();
    engine::GameObject& me = object();
    const float dt = w.dt();

    if (!gro) fall();
    ray_cast();
    const engine::vec3 e = me.euler();
    me.set_euler({e.x, e.y, 0});

    if (gameOn::play_runs()) {
        engine::Input& in = w.input();
        cam_x = in.axis(camx);
        cam_y = in.axis(camy);

        if (gameOn::life > 0) {
            timC = 0;
            me.set_name(vocab::name::Player);
            if (!hurtOn) {
                if (gro)
                    if (engine::Body* body = me.body()) body->set_velocity(me.forward() * speed);
                // Either way round, the same tilt turns the same way.
                if (speed != 0)
                    me.rotate({0, in.acceleration().x * kSteer * dt, 0}, engine::Space::Self);
            }
            const float x = in.pointer_position().x;
            const bool held = in.pointer_held();
            if (held && x < screenwidth) {
                if (speed < kTopSpeed) speed += kThrottle * dt;
                w.spawn(vocab::res::engin, me.position(), me.rotation());
            } else if (held && x > screenwidth) {
                if (speed > -kTopSpeed) speed -= kThrottle * dt;
                w.spawn(vocab::res::engin, me.position(), me.rotation());
            } else {
                if (speed > 0) speed -= kThrottle * dt;
                if (speed < 0) speed += kThrottle * dt;
                if (speed > -kStopBand && speed < kStopBand) speed = 0;
            }
        }
        if (gameOn::life <= 0) {
            // Only one frame: raising the offer stops play.
            gameOn::re_chance = true;
            if (speed > 0) speed -= kThrottle * dt;
            if (speed <= 0) speed = 0;
            if (timC < kCounterCap) timC += 1;
            if (timC == 1) w.spawn(vocab::res::Bom1, me.position(), me.rotation());
        }
    }

    // The second-chance countdown runs whatever else the game is doing.
    if (gameOn::re_chance && !gameOn::gameOver) {
        if (gameOn::hurt_tim > 0) gameOn::hurt_tim -= dt;
        if (gameOn::hurt_tim <= 0) {
            gameOn::gameOver = true;
            gameOn::re_chance = false;
        }
    }
}

void plyer_car::ray_cast() {
    engine::GameObject& me = object();
    const engine::PhysicsWorld& physics = world().physics();
    const engine::vec3 from = me.position();

    ghit = physics.raycast(from, -me.up(), kGroundRay);
    if (ghit) {
        // Anything else underneath leaves the flag as it was.
        if (ghit->collider->tag() == vocab::tag::ground) gro = true;
    } else {
        gro = false;
        fall();
    }

    bhit = physics.raycast(from, -me.forward(), kCrashRay);
    if (bhit) {
        if (solid_obstacle(*bhit)) {
            if (timB < kCounterCap) timB += 1;
            if (timB == 1) crash(*bhit);  // from behind: the car keeps its speed
        }
        return;  // whatever is behind hides what is in front
    }

    fhit = physics.raycast(from, me.forward(), kCrashRay);
    if (fhit) {
        if (solid_obstacle(*fhit)) {
            if (tim < kCounterCap) tim += 1;
            if (tim == 1) {
                speed = 0;
                crash(*fhit);
            }
        }
    } else {
        tim = timB = 0;
    }
}

void plyer_car::crash(const engine::RayHit& hit) {
    if (gameOn::life > 0) gameOn::life -= kCrash;
    const engine::quat turn = hit.object->rotation();  // the struck object's
    world().spawn(vocab::res::smoke, hit.point, turn);
    world().spawn(vocab::res::blast2, hit.point, turn);
}

void plyer_car::on_trigger_enter(engine::Collider& other) {
    if (gameOn::life <= 0) return;
    const std::string& tag = other.tag();
    if (tag == vocab::tag::ehit || tag == vocab::tag::ehit1)
        gameOn::life -= kBlow;
    else if (tag == vocab::tag::acid)
        gameOn::life -= kAcid;
}

}  // namespace game

ZF_COMPONENT(game::plyer_car, "plyer_car");
