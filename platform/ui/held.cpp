/*
 * Turns a stick's box and the knob its holder reports into the circles the painter draws.
 */
#include "platform/ui/held.h"

#include <algorithm>

#include "platform/ui/layout.h"

namespace ui {

float stick_radius(const Box& box) {
    // At least 1, because Pointer::drag_stick divides by this radius.
    return std::max(std::min(box.size.x, box.size.y) * 0.5f, 1.0f);
}

StickLook stick_look(const Box& box, const Held& held) {
    StickLook s;
    s.center = box.center;
    s.radius = stick_radius(box);
    s.knob_radius = s.radius * 0.45f;
    s.knob = box.center + held.knob(box.object).value_or(engine::vec2(0)) * s.radius;
    return s;
}

}  // namespace ui
