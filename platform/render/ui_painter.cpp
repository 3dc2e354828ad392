/*
 * Paints the boxes of a laid-out screen in the layout's order, so later boxes cover earlier ones.
 * Each box takes one of four looks, tested in this order: stick, picture, skinned shape, plain
 * rectangle. An icon and then a text may follow on top, whichever look was taken. Positions are in
 * screen pixels with y upwards, and the style's reference sizes are multiplied by the box's text
 * scale.
 */
#include "platform/render/ui_painter.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "platform/render/canvas.h"
#include "platform/render/icon_atlas.h"
#include "platform/render/textures.h"
#include "platform/ui/held.h"
#include "platform/ui/layout.h"

namespace render {

using engine::vec2;
using engine::vec3;
using engine::vec4;

namespace {

// docs/art.md's palette.
constexpr vec4 kInk{0.086f, 0.102f, 0.122f, 1};
constexpr vec4 kPaper{0.957f, 0.945f, 0.918f, 1};
constexpr vec4 kAmber{1.0f, 0.761f, 0.2f, 1};

// Scales the alpha the colour already has instead of replacing it.
vec4 alpha(vec4 c, float a) {
    return {c.x, c.y, c.z, c.w * a};
}
// Only the colour channels darken; the opacity stays.
vec4 darker(vec4 c) {
    return {vec3(c) * 0.78f, c.w};
}

// The largest difference in one channel decides, alpha included. Below 0.02, about 5 steps of 255,
// two colours count as equal, which leaves room for rounding.
bool same_colour(vec4 a, vec4 b) {
    const vec4 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z, d.w}) < 0.02f;
}

// One styling property is enough. A fill counts only when its alpha is above 0.
bool skinned(const engine::UiElement& ui) {
    return ui.radius > 0 || ui.outline > 0 || ui.shadow || ui.fill.w > 0;
}

void paint_stick(Canvas& canvas, const engine::UiElement& ui, const ui::Box& box,
                 const ui::Held& held, bool image) {
    const ui::StickLook s = ui::stick_look(box, held);
    // Without an image colour the base is a faint white, so the stick can still be seen.
    vec4 base = image ? ui.image : vec4(1, 1, 1, 0.25f);
    const float fade = box.alpha;  // the player's stick opacity
    base.w *= fade;
    // Without an outline the stick is two flat discs, and the inked look below is skipped.
    if (ui.outline <= 0) {
        canvas.disc(s.center, s.radius, base);
        canvas.disc(s.knob, s.knob_radius, vec4(1, 1, 1, 0.6f * fade));
        return;
    }
    // A paper ring with an ink edge and shadow reads on snow as on night asphalt.
    const float o = ui.outline * box.text_scale, r = s.radius, k = s.knob_radius;
    const vec2 drop(0, -3 * box.text_scale);
    // A square of half side `rad` with corner radius `rad` is a disc, so the rounded box also
    // draws circles.
    auto round = [&](vec2 c, float rad, vec4 col, float soft = 1, float ring = 0) {
        canvas.rounded(c - rad, c + rad, rad, col, soft, ring);
    };
    round(s.center + drop, r + o, alpha(kInk, 0.35f * fade), 6 * box.text_scale);
    canvas.disc(s.center, r, base);
    // The ink starts at r + o with width 2.5 o and the paper at r with width 1.5 o. Measured
    // inwards both end at r - 1.5 o, so the paper leaves a band of ink `o` wide outside it.
    round(s.center, r + o, alpha(kInk, fade), 1, o * 2.5f);
    round(s.center, r, alpha(kPaper, 0.7f * fade), 1, o * 1.5f);
    round(s.knob + drop, k + o, alpha(kInk, 0.4f * fade), 6 * box.text_scale);
    round(s.knob, k + o, alpha(kInk, fade));
    round(s.knob, k, alpha(kPaper, 0.85f * fade));
}

}  // namespace

// Each box's object must have a UI element, as it is dereferenced unchecked. The members of
// `pictures` may be null; the pictures or icons that need them are then left out.
void paint_ui(Canvas& canvas, const ui::Layout& layout, const ui::Held& held,
              const UiPictures& pictures) {
    for (const ui::Box& box : layout.boxes()) {
        const engine::UiElement& ui = *box.object->ui();
        vec2 mn = box.center - box.size * 0.5f, mx = box.center + box.size * 0.5f;
        const bool image = ui.has_image && ui.image.w > 0;
        const float s = box.text_scale;  // screen pixels per reference pixel
        const bool pressed = held.pressing(box.object);
        if (!ui.stick_x.empty() || !ui.stick_y.empty()) {
            paint_stick(canvas, ui, box, held, image);
        } else if (!ui.texture.empty()) {
            // A picture (the logo), tinted by the image colour when there is one.
            if (pictures.textures && pictures.log)
                canvas.image(mn, mx, {0, 0}, {1, 1},
                             pictures.textures->get(ui.texture, *pictures.log),
                             ui.has_image ? ui.image : vec4(1));
        } else if (skinned(ui) && (image || ui.fill.w > 0)) {
            // With a fill the image colour is the element's state: the lit colour rings it.
            const bool filled = ui.fill.w > 0;
            // Compares the image colour, which carries the state, with the lit colour; the fill
            // plays no part.
            const bool lit = filled && ui.lit.w > 0 && same_colour(ui.image, ui.lit);
            vec4 body = filled ? ui.fill : ui.image;
            body.w *= box.alpha;  // the player's opacity for FIRE
            if (pressed) {
                body = darker(body);
                // A pressed box shrinks about its centre: 100 x 50 becomes 96 x 48. Changing mn
                // and mx here makes the icon and text below follow.
                const vec2 c = box.center, h = box.size * 0.5f * 0.96f;  // a pressed thumb
                mn = c - h;
                mx = c + h;
            }
            const float r = ui.radius * s, o = ui.outline * s;
            if (ui.shadow)
                canvas.rounded(mn + vec2(0, -3 * s), mx + vec2(0, -3 * s), r,
                               alpha(kInk, 0.55f * body.w), 6 * s);
            // Drawn before the body, which then covers all but the rim. The ink's alpha stays at
            // 0.8 or more, so a faded button keeps a clear edge.
            if (o > 0) canvas.rounded(mn - o, mx + o, r + o, alpha(kInk, std::max(body.w, 0.8f)));
            if (lit) {
                // The ring lies wholly outside the outline: at scale 2 it is 8 pixels wide.
                const float ring = 4 * s;
                canvas.rounded(mn - o - ring, mx + o + ring, r + o + ring, kAmber, 1, ring);
                body = vec4(vec3(body) * 1.35f + vec3(0.04f), body.w);
            }
            canvas.rounded(mn, mx, r, body);
            // A panel's lit top edge.
            if (ui.shadow && !ui.has_button && r > 0)
                canvas.rounded({mn.x + r, mx.y - s}, {mx.x - r, mx.y}, 0,
                               vec4(0.204f, 0.251f, 0.298f, body.w));
        } else if (image) {
            vec4 c = ui.image;
            if (pressed) c = darker(c);
            c.w *= box.alpha;
            canvas.rect(mn, mx, c);
        }
        vec2 uv0, uv1;
        // The cell lookup comes last in the condition because it fills uv0 and uv1, which are used
        // only when it succeeds.
        if (!ui.icon.empty() && pictures.icons && pictures.textures && pictures.log &&
            pictures.icons->cell(ui.icon, uv0, uv1)) {
            // The icon is a square of 80% of the shorter side: 40 in a box of 100 x 50.
            const float side = std::min(mx.x - mn.x, mx.y - mn.y) * 0.8f;
            const vec2 c = (mn + mx) * 0.5f, h(side * 0.5f);
            canvas.image(c - h, c + h, uv0, uv1,
                         pictures.textures->get(IconAtlas::kTexture, *pictures.log),
                         pressed ? vec4(0.78f, 0.78f, 0.78f, box.alpha) : vec4(1, 1, 1, box.alpha));
        }
        // The layout's text is the string table's, in the player's language.
        if (!box.text.empty() && ui.color.w > 0) {
            // Light text gets the ink outline; dark text on a light button reads without it.
            const float light = glm::dot(vec3(ui.color), vec3(0.3f, 0.59f, 0.11f));
            // The weights follow the eye's response: yellow (1, 1, 0) gives 0.89 and gets the
            // outline, pure blue gives 0.11 and does not.
            canvas.text_box(box.text, mn, mx, ui.font_size * s, ui.color,
                            light > 0.5f ? ui.outline * s : 0, kInk);
        }
    }
}

}  // namespace render
