#pragma once
// The zombie controller shared by enemy_2 (the ordinary zombie) and enemy_fat (the fat one): chase
// the object named "Player", strike within reach, flinch when hit, die when the health bar is
// empty, and tell the rest of the game its state by renaming itself and its hit volume.
#include "engine/core/registry.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class zombie : public engine::Component {
public:
    engine::ObjRef lifebar;  // health: its x local scale, 1 full, <= 0 dead
    engine::ObjRef lookA;    // look pivot, turned toward the player; the zombie copies its yaw
    engine::ObjRef hurton;   // hurt marker: x 1 normal, 0 just hit
    float hurt_tim = 0;      // seconds in the hurt state
    engine::AnimatorRef ani;
    engine::ObjRef player;  // the object named "Player" this frame
    float dist = 0;
    float speed = 0;
    float truntim = 0;       // seconds toward the next wander turn
    engine::ObjRef map;      // aim mark, shown while the aim marker touches
    float dietim = 0;        // frames since death began, up to 10
    int diepos = 0;          // death animation, 4 or 5
    float dist_lim = 2;      // attack reach
    float speedlim = 2;      // top chase speed
    float attk = 0;          // 0 close attack, 1 far attack; also "epos"
    int bullet_num = 0;      // drop number, 0 none
    engine::ObjRef ray_d;    // path marker: x 1 clear, 0 blocked
    bool gro = true;         // in solid contact with the ground
    engine::ObjRef gro_obj;  // ground sensor, named "grotrue" or "grofalse"
    engine::ObjRef hitname;  // hit-volume object, renamed with the zombie

    // A chasing zombie farther than this from the player is removed. Not content: benchmarks raise
    // it to keep every zombie alive.
    inline static float remove_range = 35;

    void start() override;
    void update() override;
    void on_trigger_exit(engine::Collider& other) override;
    void on_collision_stay(const engine::Collision& c) override;
    void on_collision_exit(const engine::Collision& c) override;

protected:
    // Where the two classes differ in their per-frame step.
    struct kind {
        float close_reach;       // dist_lim for attk 0
        bool early_fall;         // the falling push ahead of the play test
        bool exact_path;         // chase band tests the path marker for exactly 1 / 0
        bool attack_needs_path;  // attack only with a clear path
        float dead_bar_y;        // y and z of the bar written in each death frame
    };
    explicit zombie(const kind& k) : kind_(k) {}

    template <class C>
    static void reflect_fields(engine::ClassBuilder<C>& b);

    float health() const;
    bool alive() const { return health() > 0; }
    // Health bar to (x - d, 1, 1); hurt marker to (0, 1, 1).
    void hurt_by(float d);
    // Moves the zombie along its own forward axis by -n x the step's seconds.
    void push_back(float n);
    void blood();
    void show_map(bool on);
    // Shared trigger-enter and trigger-exit rule for the aim marker.
    bool aim_marker(engine::Collider& other) const;

private:
    void chase_step(float dt);
    void die();
    void wander(float dt);
    void drop();
    void set_pos(int v);
    float path() const;
    float hurt() const;
    bool sensor_is(const char* name) const;
    void fall();
    void rename(const char* self, const char* hit);

    kind kind_;
    bool removal_asked_ = false;
};

template <class C>
void zombie::reflect_fields(engine::ClassBuilder<C>& b) {
    using engine::ObjRef;
    b.template field<ObjRef>("lifebar", &C::lifebar)
        .template field<ObjRef>("lookA", &C::lookA)
        .template field<ObjRef>("hurton", &C::hurton)
        .template field<float>("hurt_tim", &C::hurt_tim)
        .template field<engine::AnimatorRef>("ani", &C::ani)
        .template field<ObjRef>("player", &C::player)
        .template field<float>("dist", &C::dist)
        .template field<float>("speed", &C::speed)
        .template field<float>("truntim", &C::truntim)
        .template field<ObjRef>("map", &C::map)
        .template field<float>("dietim", &C::dietim)
        .template field<int>("diepos", &C::diepos)
        .template field<float>("dist_lim", &C::dist_lim)
        .template field<float>("speedlim", &C::speedlim)
        .template field<float>("attk", &C::attk)
        .template field<int>("bullet_num", &C::bullet_num)
        .template field<ObjRef>("ray_d", &C::ray_d)
        .template field<bool>("gro", &C::gro)
        .template field<ObjRef>("gro_obj", &C::gro_obj)
        .template field<ObjRef>("hitname", &C::hitname);
    for (const char* f : {"lifebar", "lookA", "hurton", "ani", "ray_d", "gro_obj", "hitname"})
        b.required(f);
}

}  // namespace game
