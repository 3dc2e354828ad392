#pragma once
// The end of a cut-scene. Its actions are bound to the cut-scene's end (an animation event or a
// button): `movie_over` leaves as a won level does, unlocking the next level and banking coins.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class movie_finish : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<movie_finish>& b);
    void start() override;

    void movie_over();   // the win exit, then the map
    void movie_over2();  // the map; nothing unlocked or banked
    void movie_over3();  // the title scene

private:
    bool banked_ = false;  // the level's coins are in the store already
};

}  // namespace game
