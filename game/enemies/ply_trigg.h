#pragma once
// Look trigger: while a live zombie's hit volume (named "enemyhit") overlaps this trigger volume,
// the look pivot turns toward it.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class ply_trigg : public engine::Component {
public:
    engine::ObjRef lookA;  // the pivot to turn
    engine::ObjRef player_in;
    float timD = 0;

    static void reflect(engine::ClassBuilder<ply_trigg>& b);
    void on_trigger_stay(engine::Collider& other) override;
};

}  // namespace game
