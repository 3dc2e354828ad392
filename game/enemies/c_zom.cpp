/*
 * Wakes on sight and spawns on a timer: Ray_out() sets `createzom`, update() then runs `tim` up to
 * `tim_lim`, and release() spawns and counts. `zomcount` is static, so spawners draw on one shared
 * total, while each tests it against its own `zomlim`.
 */
#include "game/enemies/c_zom.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kRayLength = 100;
}

void c_zom::reflect(engine::ClassBuilder<c_zom>& b) {
    b.field("tim", &c_zom::tim)
        .field("obj", &c_zom::obj)
        .field("tim_lim", &c_zom::tim_lim)
        .field("createzom", &c_zom::createzom)
        .field("zomlim", &c_zom::zomlim)
        .field("i", &c_zom::i)
        .field("yspeed", &c_zom::yspeed)
        .field("dist", &c_zom::dist)
        .min_size("obj", 2)
        .shared("zomcount", &c_zom::zomcount);
}

void c_zom::start() {
    i = world().random().range(0, 2);
    zomcount = 0;
    // Replaces whatever limit was set through the field, just as `createzom` is put back to
    // asleep.
    zomlim = 3;
    createzom = false;
    // Starting at the limit makes the first release come as soon as time advances after waking,
    // without a full wait.
    tim = tim_lim;
}

void c_zom::Ray_out() {
    engine::GameObject& me = object();
    auto& physics = world().physics();
    const engine::vec3 at = me.position();
    const auto on_player = [](const std::optional<engine::RayHit>& h) {
        return h && h->object->compare_tag(vocab::tag::Player);
    };
    hitF = physics.raycast(at, me.forward(), kRayLength);
    hitB = physics.raycast(at, -me.forward(), kRayLength);
    hitL = physics.raycast(at, -me.right(), kRayLength);
    hitR = physics.raycast(at, me.right(), kRayLength);
    // Only ever sets the flag: a player who steps off the rays does not put the spawner back to
    // sleep.
    if (on_player(hitF) || on_player(hitB) || on_player(hitL) || on_player(hitR)) createzom = true;
}

void c_zom::update() {
    if (!gameOn::play_runs()) return;
    Ray_out();
    if (createzom && zomcount < zomlim) {
        tim += world().dt();
        if (tim > tim_lim) release();
    }
    if (zomcount >= zomlim) createzom = false;
}

void c_zom::release() {
    tim = 0;
    // Validated to hold two at load; a spawner built in code without them releases nothing.
    const engine::Prefab what = i >= 0 && i < static_cast<int>(obj.size()) ? obj[i] : nullptr;
    engine::GameObject& me = object();
    const int a = world().random().range(-1, 1);
    const int b = world().random().range(-1, 1);
    const engine::vec3 p = me.position();
    // Moves the spawner itself, so the offsets add up over releases and later rays start from the
    // new place.
    me.set_position({p.x + static_cast<float>(a), p.y, p.z + static_cast<float>(b)});
    if (what) world().spawn(what, me.position(), me.rotation());
    // Counted even when there was no template to spawn, so the total still reaches the limit.
    ++zomcount;
    i = world().random().range(0, 2);
}

}  // namespace game

ZF_COMPONENT(game::c_zom, "c_zom");
