#pragma once
// The soldier on foot: reads the sticks and the fire button, walks and turns, picks the animation,
// keeps its object named "Player" while it lives, and once its life is spent renames it "Dead",
// opens the second-chance offer and counts it down to game over. Zombie blows and acid take life.
#include <optional>
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/physics_world.h"
#include "game/gamestate/vocabulary.h"

namespace engine {
class Animator;
}

namespace game {

class sold : public engine::Component {
public:
    engine::AnimatorRef ani;  // "pos", "walkpos", "idelpos", "shootpos"
    engine::ObjRef lookB;     // body-facing guide, detached at start
    bool walk = false, run = false, attack = false;
    bool hurtOn = false;
    bool idel = true;
    bool gro = false;  // the ground ray hit this frame
    std::optional<engine::RayHit> ghit, fhit, bhit, lhit, rhit;
    std::string joyx = vocab::stick::JOYXm;  // turn axis
    std::string joyy = vocab::stick::JOYYm;
    std::string camx = vocab::stick::camX;  // strafe axis
    std::string camy = vocab::stick::camY;  // forward axis
    float joy_x = 0, joy_y = 0, cam_x = 0, cam_y = 0;
    engine::ObjRef jooyB;  // the stick point, looked up by name every frame
    float joy_dist = 0;
    std::string walkon = "walk", runon = "run";
    std::string shoot = vocab::stick::shoot;  // fire button
    float idealpos = 0;
    float screenwidth = 0;
    inline static bool enemy_detect = false;
    float timD = 0, timE = 0, timF = 0;
    float speed = 0;
    bool wallhit = false;
    engine::ObjRef player_in;  // the visible body
    engine::ObjRef loktoA;     // heading guide, detached at start
    engine::ObjRef A;          // the point the heading follows (carried by C)
    engine::ObjRef B;          // where A drifts while firing
    engine::ObjRef C;          // turn pivot, detached at start
    float pos_y = 2;           // height a fallen soldier is put back to

    static void reflect(engine::ClassBuilder<sold>& b);
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

    void onwalkFront();
    void Onidel();
    void OnwalkRev();

private:
    void ani_poss();  // called by an animation event
    void ray_cast();
    void firing_stance();
    void set_pos(int v);
    void set_param(const char* name, float v);
    engine::Animator* animator() const;
    void tint_shoot(bool firing);
};

}  // namespace game
