#pragma once
// The first level's hints, the first time it is played: by the controls (move here, look here,
// hold FIRE), then walk into pick-ups, then reach the finish. Each hint goes once the player has
// done it; SKIP drops them all. Once they are all done or skipped, or the level ends, the stored
// "opt_welcome" is set and they never show again.
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class welcome : public engine::Component {
public:
    // move, look, fire, pick-ups, finish
    std::vector<engine::ObjRef> hints;
    engine::ObjRef skip_button;
    std::string move_x = "joyX", move_y = "joyY";
    std::string look_x = "JOYXm", look_y = "JOYYm";
    std::string fire = "shoot";

    static constexpr int kMove = 0, kLook = 1, kFire = 2, kPickups = 3, kFinish = 4, kCount = 5;

    static void reflect(engine::ClassBuilder<welcome>& b);
    void start() override;
    void update() override;
    void skip();

    bool done(int hint) const { return done_[hint]; }

private:
    void finish();
    bool done_[kCount] = {};
    bool over_ = false;
    float stock_ = -1;  // what pick-ups raise: ammunition, life and coins
};

}  // namespace game
