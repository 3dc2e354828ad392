#pragma once
// The sound of a shot landing, on the impact object spawned at the aim marker: metal rings on
// drums, bins and doors, anything else (walls, ground, crates) thuds. A zombie makes no
// sound here: its blood carries the flesh hit.
#include <string_view>

#include "engine/core/reflect.h"
#include "engine/core/resources.h"
#include "engine/scene/component.h"

namespace game {

enum class Surface { wall, metal, flesh };

// What a shot hitting this object sounds like, by the object's (or its root's) name and tag.
Surface surface_of(const engine::GameObject& hit);

class impact_sound : public engine::Component {
public:
    engine::ClipRef wall, metal;  // played on the object's own audio source
    float reach = 0.7f;           // metres from the marker to the surface it sits on

    static void reflect(engine::ClassBuilder<impact_sound>& b);
    void update() override;

private:
    void sound(Surface s);
    bool done_ = false;
};

}  // namespace game
