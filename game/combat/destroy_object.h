#pragma once
// A breakable prop: the living player running into it bursts it into "prefs/blast"; it leaves
// its parent so the burst does not take the rest of the scenery with it.
#include "engine/core/reflect.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"

namespace game {

class destroy_object : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<destroy_object>& b);
    void on_collision_enter(const engine::Collision& c) override;

private:
    bool burst_ = false;  // one burst, though removal waits for the end of the frame
};

}  // namespace game
