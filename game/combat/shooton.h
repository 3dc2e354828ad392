#pragma once
// Firing from animation events. `shootOOn` is the firing flag: the soldier shows its firing stance
// and the firing animations run while it is set. The soldier's animations call the four firing
// operations by name, so this sits on the object that carries the soldier's animator.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class shooton : public engine::Component {
public:
    inline static bool shootOOn = false;

    // Muzzle points of pistol, rifle and shotgun, and the release point of hand bombs.
    engine::ObjRef posA, posB, posC, posD;
    engine::Prefab pistolbullet, rifelbullet, shotgunbullet;
    engine::Prefab bom;  // the hand bomb
    float timA = 1;      // pistol interval, seconds
    float timB = 0.2f;   // rifle shot timer, seconds
    float timBA = 0;     // rifle burst cycle, seconds; start leaves it alone
    float timC = 1;      // shotgun interval, seconds
    float timD = 0;      // knife cycle, seconds
    bool shootOn = false;
    std::string bomm = "bom";
    std::string shoot = "shoot";
    int pistol_count = 0, rifel_count = 0, shot_count = 0, bom_count = 0;
    engine::AnimatorRef ani;  // the soldier's animator ("pos")
    engine::ObjRef target;    // the aim marker; impacts are spawned at it
    engine::Prefab pistolbulletA, rifelbulletA, shotgunbulletA;  // impacts

    static void reflect(engine::ClassBuilder<shooton>& b);
    void start() override;

    void ani_return();  // end of a firing animation
    void bomthrough();  // release one hand bomb

private:
    void shoot_on();       // one single shot of the selected firearm
    void shoot_on_auto();  // one automatic fire step

    void spawn_at(const engine::Prefab& p, const engine::ObjRef& at);
    // Projectile at the muzzle, impact at the aim marker when there is one.
    void fire(const engine::Prefab& shot, const engine::ObjRef& muzzle,
              const engine::Prefab& impact);
    void set_pos(int v);
    int get_pos() const;
};

}  // namespace game
