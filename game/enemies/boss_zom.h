#pragma once
// The boss: a big, slow zombie that walks at the player and, once within reach, rears up and
// glows for `windup` seconds with its slam area marked on the ground, then slams that area: a
// player inside loses `slam_hurt` of life, one who stepped out loses nothing. Named "enemy"
// while alive, so the finish stays shut until it falls. Its health is its bar's x scale, as for
// the other dead, worn down by `hp` hit points' worth of hits.
#include "engine/core/registry.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class boss_zom : public engine::Component {
public:
    engine::ObjRef lifebar;   // health: x scale, 1 full, <= 0 dead
    engine::ObjRef hudbar;    // the same health on the HUD (its x scale)
    engine::ObjRef model;     // the body that rears up during the wind-up
    engine::ObjRef glow;      // a renderer whose emission glows during the wind-up
    engine::ObjRef zone;      // the slam area's mark on the ground, shown during the wind-up
    float hp = 40;            // hit points: a "phit" hit takes 1 of them
    float speed = 1.2f;       // walking speed
    float wake = 18;          // stands until the player comes this near
    float reach = 3.5f;       // starts its wind-up when the player is this near
    float windup = 1.0f;      // seconds from the first glow to the slam
    float recover = 1.2f;     // seconds it stands after a slam
    float slam_len = 4.5f;    // the slam area: this far ahead of it...
    float slam_half = 1.6f;   // ...and this far to each side
    float slam_hurt = 0.25f;  // life a slam takes
    int state = 0;            // 0 walking, 1 winding up, 2 recovering, 3 dead
    float tim = 0;            // seconds in the current state
    int slams = 0;            // slams so far (landed or not)

    // Hit points by tag: the projectiles' in rising strength, a blast, and the knife per step.
    inline static constexpr float kPhit = 1, kPhit2 = 1.5f, kPhit3 = 5, kBom = 10, kKnife = 0.06f;

    static void reflect(engine::ClassBuilder<boss_zom>& b);
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;

    // Whether a point lies in the slam area as the boss now stands.
    bool in_slam(engine::vec3 p) const;

private:
    float health() const;
    void hurt(float points);
    void slam();
    void die();
    void telegraph(float t);  // 0 at rest .. 1 fully reared
    bool removal_asked_ = false;
};

}  // namespace game
