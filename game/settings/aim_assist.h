#pragma once
// Aim assist for thumbs: while the soldier fires, the aim eases toward the zombie nearest the line
// of aim, within a small cone and in plain sight. It turns the soldier's look pivot (what the look
// stick turns), so the soldier and the aim ray follow by their own rules. On where the input is a
// touch screen, unless the player set it on or off; off on the desktop and in the runner.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class aim_assist : public engine::Component {
public:
    float cone = 12;        // degrees either side of the line of aim
    float ease = 6;         // share of the error closed per second
    float top_speed = 120;  // degrees per second at most
    std::string pivot = "C";
    std::string aim = "aim";

    static void reflect(engine::ClassBuilder<aim_assist>& b);
    void update() override;

    bool enabled() const;
    // The zombie the aim would ease toward now, or null.
    engine::GameObject* pick(const engine::GameObject& from) const;
};

}  // namespace game
