/*
 * Turns calls from the animations into shots. shoot_on fires once per call, while shoot_on_auto
 * adds frame time to a timer per weapon and fires when its interval has passed; both act on the
 * shared selectgun::gun_num and take ammunition from the counts in gameOn. A bomb takes three
 * calls: shoot_on_auto starts the throw through "pos", bomthrough releases the bomb, and
 * ani_return sets "pos" back to 0 and clears shootOOn.
 */
#include "game/combat/shooton.h"

#include "engine/animation/animator.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/combat/selectgun.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kPistolInterval = 1;
constexpr float kRifleInterval = 0.2f;
constexpr float kBurstOn = 2;     // rifle fires in the first 2 s of its cycle
constexpr float kBurstCycle = 3;  // and pauses for the rest
constexpr float kShotgunInterval = 1;
constexpr float kKnifeStroke = 1;  // "pos" 2 held for this long
constexpr float kKnifeCycle = 1.2f;
}  // namespace

void shooton::reflect(engine::ClassBuilder<shooton>& b) {
    b.field("posA", &shooton::posA)
        .field("posB", &shooton::posB)
        .field("posC", &shooton::posC)
        .field("posD", &shooton::posD)
        .field("pistolbullet", &shooton::pistolbullet)
        .field("rifelbullet", &shooton::rifelbullet)
        .field("shotgunbullet", &shooton::shotgunbullet)
        .field("bom", &shooton::bom)
        .field("timA", &shooton::timA)
        .field("timB", &shooton::timB)
        .field("timBA", &shooton::timBA)
        .field("timC", &shooton::timC)
        .field("timD", &shooton::timD)
        .field("shootOn", &shooton::shootOn)
        .field("bomm", &shooton::bomm)
        .field("shoot", &shooton::shoot)
        .field("pistol_count", &shooton::pistol_count)
        .field("rifel_count", &shooton::rifel_count)
        .field("shot_count", &shooton::shot_count)
        .field("bom_count", &shooton::bom_count)
        .field("ani", &shooton::ani)
        .field("target", &shooton::target)
        .field("pistolbulletA", &shooton::pistolbulletA)
        .field("rifelbulletA", &shooton::rifelbulletA)
        .field("shotgunbulletA", &shooton::shotgunbulletA);
    // Nothing tests these at run time: a level without them would fire into nothing.
    for (const char* f :
         {"posA", "posB", "posC", "posD", "pistolbullet", "rifelbullet", "shotgunbullet", "bom",
          "ani", "pistolbulletA", "rifelbulletA", "shotgunbulletA"})
        b.required(f);
    b.op("shoot_on", &shooton::shoot_on)
        .op("shoot_on_auto", &shooton::shoot_on_auto)
        .op("ani_return", &shooton::ani_return)
        .op("bomthrough", &shooton::bomthrough);
    b.shared("shootOOn", &shooton::shootOOn);
}

void shooton::start() {
    // timA starts at 1, so a first step of 0.02 s gives 1.02 > 1 and the pistol fires at once;
    // rifle and shotgun are primed the same way.
    timA = kPistolInterval;
    timB = kRifleInterval;
    timC = kShotgunInterval;
    timD = 0;
    shootOOn = false;
    // The marker lives in world space, so it does not swing with the soldier.
    if (engine::GameObject* t = target.get()) t->set_parent(nullptr, true);
}

void shooton::set_pos(int v) {
    if (engine::GameObject* o = ani.get(); o && o->animator())
        o->animator()->set_int(vocab::anim::pos, v);
}

// 0 also stands for a missing animator, the same value as the resting state.
int shooton::get_pos() const {
    engine::GameObject* o = ani.get();
    return o && o->animator() ? o->animator()->get_int(vocab::anim::pos) : 0;
}

void shooton::spawn_at(const engine::Prefab& p, const engine::ObjRef& at) {
    engine::GameObject* o = at.get();
    if (!p || !o) return;
    world().spawn(p, o->position(), o->rotation());
}

void shooton::fire(const engine::Prefab& shot, const engine::ObjRef& muzzle,
                   const engine::Prefab& impact) {
    spawn_at(shot, muzzle);
    // A missing marker is normal: the shot still counts, only the impact is left out.
    spawn_at(impact, target);
}

// Has no interval of its own: a firearm shoots on each call while its ammunition lasts, so the
// animation sets the pace. Knife and bombs do nothing here.
void shooton::shoot_on() {
    const float dt = world().dt();
    if (selectgun::gun_num == 1 && gameOn::pistol_limit > 0) {
        // Makes the next automatic pistol shot wait a full interval after this one.
        timA = 0;
        gameOn::pistol_limit -= 1;
        fire(pistolbullet, posA, pistolbulletA);
    }
    if (selectgun::gun_num == 2 && gameOn::rifel_limit > 0) {
        timB += dt;
        timBA += dt;
        if (timBA > kBurstCycle) timBA = 0;
        timB = 0;
        gameOn::rifel_limit -= 1;
        fire(rifelbullet, posB, rifelbulletA);
    }
    if (selectgun::gun_num == 3 && gameOn::shot_limit > 0) {
        gameOn::shot_limit -= 1;
        fire(shotgunbullet, posC, shotgunbulletA);
    }
}

void shooton::shoot_on_auto() {
    const float dt = world().dt();
    // Looked up on every call, so a marker created later is followed.
    engine::GameObject* t = world().find(vocab::name::Target);
    target = t ? t->ref() : engine::ObjRef();

    // A reference, so gun = 0 below puts the shared selection back to the knife. The knife step
    // has already been passed by then, so its stroke waits for the next call.
    int& gun = selectgun::gun_num;
    if (gun == 0) {
        timD += dt;
        // From 1 s to 1.2 s "pos" is not written, so a return to 0 can last until the next stroke.
        if (timD < kKnifeStroke) set_pos(2);
        if (timD > kKnifeCycle) timD = 0;
    }
    if (gun == 1) {
        if (gameOn::pistol_limit <= 0) {
            gun = 0;
        } else {
            timA += dt;
            if (timA > kPistolInterval) {
                timA = 0;
                gameOn::pistol_limit -= 1;
                fire(pistolbullet, posA, pistolbulletA);
            }
        }
    }
    if (gun == 2) {
        if (gameOn::rifel_limit <= 0) {
            gun = 0;
        } else {
            timB += dt;
            timBA += dt;
            // With steps of 0.03 s the seventh brings timB to 0.21 and fires. In the pause from 2
            // s to 3 s timB keeps growing, so the first step of the next cycle fires at once.
            if (timBA < kBurstOn && timB > kRifleInterval) {
                timB = 0;
                gameOn::rifel_limit -= 1;
                fire(rifelbullet, posB, rifelbulletA);
            }
            if (timBA > kBurstCycle) timBA = 0;
        }
    }
    if (gun == 3) {
        if (gameOn::shot_limit <= 0) {
            gun = 0;
        } else {
            timC += dt;
            if (timC > kShotgunInterval) {
                gameOn::shot_limit -= 1;
                timC = 0;
                fire(shotgunbullet, posC, shotgunbulletA);
            }
        }
    }
    if (gun == 4) {
        // Needs a resting animator: while "pos" is not 0, or with no bomb left, the choice falls
        // to the knife. The count is not lowered until bomthrough.
        if (gameOn::bom_limit >= 1 && get_pos() == 0)
            set_pos(3);  // the throw; its animation releases the bomb
        else
            gun = 0;
    }
}

// Checks the count again, since starting the throw reserved nothing.
void shooton::bomthrough() {
    if (gameOn::bom_limit <= 0) return;
    spawn_at(bom, posD);
    gameOn::bom_limit -= 1;
}

// Besides ending the stance, "pos" 0 is what lets shoot_on_auto accept another bomb throw.
void shooton::ani_return() {
    set_pos(0);
    shootOOn = false;
}

}  // namespace game

ZF_COMPONENT(game::shooton, "shooton");
