#pragma once
// The car of the driving levels: a finger on the left half of the screen drives forward, on the
// right half backward, and tilting the phone steers. Keeps itself on the ground, crashes into
// walls through two short rays, stays named "Player" (also after death), and once its life is
// spent blows up, opens the second-chance offer and counts it down. Zombie blows and acid hurt.
#include <optional>
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/physics_world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

class plyer_car : public engine::Component {
public:
    bool hurtOn = false;  // driving applies while clear; nothing sets it
    bool gro = false;     // on the ground: the ground ray found a "ground" volume
    std::optional<engine::RayHit> ghit, fhit, bhit, lhit, rhit;
    std::string camx = vocab::stick::camX;
    std::string camy = vocab::stick::camY;
    float cam_x = 0, cam_y = 0;  // read while driving; nothing depends on them
    float joy_dist = 0;
    float speed = 0;  // along the car's forward axis, negative backward
    float tim = 0;    // frames the forward ray has touched a wall, up to 10
    float timB = 0;   // frames the back ray has touched a wall, up to 10
    engine::ObjRef blastpos;
    float screenwidth = 0;  // half the screen width in pixels, taken at start
    float timC = 0;         // frames since death; 0 while alive

    static void reflect(engine::ClassBuilder<plyer_car>& b);
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    void ray_cast();
    void crash(const engine::RayHit& hit);
    void fall();
};

}  // namespace game
