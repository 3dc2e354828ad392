#pragma once
// What the pointers on the screen hold, as the UI painter asks it: the knob of each dragged stick
// and the buttons pressed. The mouse (one Pointer) and a phone's fingers (Fingers) answer alike,
// so every held stick is drawn under its own finger.
#include <optional>

#include "engine/base/math.h"

namespace engine {
class GameObject;
}

namespace ui {

struct Box;

class Held {
public:
    // The knob of `stick` while something drags it, -1..1 each way.
    virtual std::optional<engine::vec2> knob(const engine::GameObject* stick) const = 0;
    // Whether something holds this button or hold button.
    virtual bool pressing(const engine::GameObject* obj) const = 0;

protected:
    ~Held() = default;
};

// How far a stick's knob travels from its centre for full deflection, in screen pixels.
float stick_radius(const Box& box);

// Where an on-screen stick is drawn, in screen pixels: its base fills the smaller side of its
// box, and its knob sits under the finger, stopping at the rim when the finger goes past it.
struct StickLook {
    engine::vec2 center{0};
    float radius = 0;
    engine::vec2 knob{0};
    float knob_radius = 0;
};
StickLook stick_look(const Box& box, const Held& held);

}  // namespace ui
