/*
 * Walks the layout's boxes in order, so later ones are painted over earlier ones, drawing a stick
 * or an image and then the text; each box's object must have a UiElement, since it is dereferenced
 * here.
 */
#include "platform/desktop/ui_painter.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/parts.h"
#include "platform/desktop/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer.h"

namespace desktop {

using engine::vec2;
using engine::vec3;
using engine::vec4;

void paint_ui(Canvas& canvas, const ui::Layout& layout, const ui::Pointer& pointer) {
    for (const ui::Box& box : layout.boxes()) {
        const engine::UiElement& ui = *box.object->ui();
        const vec2 mn = box.center - box.size * 0.5f, mx = box.center + box.size * 0.5f;
        const bool image = ui.has_image && ui.image.w > 0;
        if (!ui.stick_x.empty() || !ui.stick_y.empty()) {
            const float r = std::min(box.size.x, box.size.y) * 0.5f;
            const float knob_r = r * 0.45f;
            const vec2 knob = pointer.knob(box.object).value_or(vec2(0));
            canvas.disc(box.center, r, image ? ui.image : vec4(1, 1, 1, 0.25f));
            // At full tilt the knob overhangs the base: in a 200 x 100 box r is 50, the knob's
            // centre moves 38.75 and its rim reaches 61.25.
            canvas.disc(box.center + knob * (r - knob_r * 0.5f), knob_r, vec4(1, 1, 1, 0.6f));
        } else if (image) {
            vec4 c = ui.image;
            if (pointer.pressing(box.object)) c = vec4(vec3(c) * 0.78f, c.w);
            canvas.rect(mn, mx, c);
        }
        if (ui.has_text && !ui.text.empty())
            canvas.text_box(ui.text, mn, mx, ui.font_size * box.text_scale, ui.color);
    }
}

}  // namespace desktop
