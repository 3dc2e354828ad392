#pragma once
// Ray-woken spawner: asleep until one of four long rays along its own axes meets the player, then
// releases one of its first two templates every `tim_lim` seconds of play, until all spawners of
// this kind together have released `zomlim`.
#include <optional>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/physics_world.h"

namespace game {

class c_zom : public engine::Component {
public:
    float tim = 0;                    // seconds since the last release
    std::vector<engine::Prefab> obj;  // the first two are released
    float tim_lim = 0.5f;
    bool createzom = true;           // woken
    inline static int zomcount = 0;  // releases by every c_zom since the last one started
    int zomlim = 2;
    int i = 0;  // next template, 0 or 1
    float yspeed = -1;
    float dist = 0;
    std::optional<engine::RayHit> hitF, hitB, hitL, hitR;

    static void reflect(engine::ClassBuilder<c_zom>& b);
    void start() override;
    void update() override;
    // The wake-up test: any of the four rays on the player wakes the spawner.
    void Ray_out();

private:
    void release();
};

}  // namespace game
