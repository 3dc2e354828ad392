#include "platform/render/ui_painter.h"

#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "platform/render/canvas.h"
#include "platform/ui/held.h"
#include "platform/ui/layout.h"

namespace render {

using engine::vec2;
using engine::vec3;
using engine::vec4;

void paint_ui(Canvas& canvas, const ui::Layout& layout, const ui::Held& held) {
    for (const ui::Box& box : layout.boxes()) {
        const engine::UiElement& ui = *box.object->ui();
        const vec2 mn = box.center - box.size * 0.5f, mx = box.center + box.size * 0.5f;
        const bool image = ui.has_image && ui.image.w > 0;
        if (!ui.stick_x.empty() || !ui.stick_y.empty()) {
            const ui::StickLook s = ui::stick_look(box, held);
            vec4 base = image ? ui.image : vec4(1, 1, 1, 0.25f);
            base.w *= box.alpha;
            canvas.disc(s.center, s.radius, base);
            canvas.disc(s.knob, s.knob_radius, vec4(1, 1, 1, 0.6f * box.alpha));
        } else if (image) {
            vec4 c = ui.image;
            if (held.pressing(box.object)) c = vec4(vec3(c) * 0.78f, c.w);
            c.w *= box.alpha;
            canvas.rect(mn, mx, c);
        }
        if (!box.text.empty())
            canvas.text_box(box.text, mn, mx, ui.font_size * box.text_scale, ui.color);
    }
}

}  // namespace render
