/*
 * Computes a screen rectangle for each active UI element by walking the object tree down from its
 * roots. build fixes the safe area and one uniform scale, then visit hands each parent's rectangle
 * and accumulated scale to its children. Order matters within visit: the size is settled first,
 * then the pivot shifts the centre, then the box is moved on screen. boxes_ holds parents before
 * children, which is the draw order and, read backwards, the hit order.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace ui {

using engine::vec2;
using engine::vec3;

bool Box::contains(vec2 p) const {
    const vec2 d = glm::abs(p - center);
    // Edges count as inside, and a box with no width or height contains nothing, not even its
    // centre.
    return size.x > 0 && size.y > 0 && d.x <= size.x * 0.5f && d.y <= size.y * 0.5f;
}

bool interactive(const engine::GameObject& obj) {
    const engine::UiElement* ui = obj.ui();
    return ui &&
           (ui->has_button || !ui->stick_x.empty() || !ui->stick_y.empty() || !ui->hold.empty());
}

bool is_stick(const engine::GameObject& obj) {
    const engine::UiElement* ui = obj.ui();
    return ui && (!ui->stick_x.empty() || !ui->stick_y.empty());
}

bool is_hold(const engine::GameObject& obj) {
    const engine::UiElement* ui = obj.ui();
    return ui && !ui->hold.empty();
}

bool is_look_stick(const engine::GameObject& obj) {
    const engine::UiElement* ui = obj.ui();
    return ui && (ui->stick_x == "JOYXm" || ui->stick_y == "JOYYm");
}

void Layout::build(const engine::World& world, vec2 screen, vec2 reference, float pixels_per_mm,
                   Insets insets) {
    boxes_.clear();
    screen_ = screen;
    reference_ = glm::max(reference, vec2(1));
    pixels_per_mm_ = pixels_per_mm;
    // Insets that would leave less than half the screen are not believed.
    const vec2 lo(std::max(insets.left, 0.0f), std::max(insets.bottom, 0.0f));
    const vec2 hi(std::max(insets.right, 0.0f), std::max(insets.top, 0.0f));
    // Both axes must pass or all four insets are dropped: on a 2000 wide screen, 600 left plus 600
    // right exceeds 1000, so the whole screen is used.
    const bool fits = lo.x + hi.x <= screen.x * 0.5f && lo.y + hi.y <= screen.y * 0.5f;
    safe_min_ = fits ? lo : vec2(0);
    safe_max_ = fits ? screen - hi : screen;
    const vec2 safe = safe_max_ - safe_min_;
    const vec2 ratio = safe / reference_;
    // The smaller ratio wins: a 1600x1200 safe area over a 1920x1080 reference gives 0.83 and
    // 1.11, and 0.83 keeps the width from overflowing.
    scale_ = std::min(ratio.x, ratio.y);
    options_ = world.options();
    strings_ = world.content() ? &world.content()->strings() : nullptr;
    for (auto& o : world.objects())
        if (!o->parent() && o->active() && !o->removed()) visit(*o, safe_min_, safe, vec2(1));
}

// An object without a UI element gets no box and hands its parent's rectangle and scale to its
// children unchanged.
void Layout::visit(engine::GameObject& obj, vec2 parent_min, vec2 parent_size, vec2 parent_scale) {
    if (!obj.active() || obj.removed()) return;
    vec2 min = parent_min, size = parent_size, scale = parent_scale;
    if (const engine::UiElement* ui = obj.ui()) {
        const vec3 ls = obj.local_scale();
        const bool stick = is_stick(obj), thumb = stick || is_hold(obj);
        vec2 anchor = ui->anchor;
        vec2 local = vec2(obj.local_position());
        if (thumb && options_.left_handed) {
            anchor.x = 1 - anchor.x;
            local.x = -local.x;
        }
        const vec2 anchor_point = parent_min + anchor * parent_size;
        // The element's own local scale is absent here: it affects its size and its children, not
        // its own offset.
        const vec2 offset = local * scale_ * parent_scale;
        scale = parent_scale * vec2(ls.x, ls.y);
        Box box;
        box.object = &obj;
        box.center = anchor_point + offset;
        box.size = glm::abs(ui->size * scale_ * scale);
        // A full-screen panel at the top covers the screen under the insets too.
        const bool top = !obj.parent() || !obj.parent()->ui();
        const vec2 cover = top ? screen_ : parent_size;
        if (stick) box.size *= options_.stick_scale;
        if (thumb) box.alpha = options_.stick_alpha;
        if (is_look_stick(obj)) box.gain = options_.look_gain;
        if (ui->has_text && !ui->text.empty())
            box.text = strings_ ? strings_->show(ui->text, options_.language) : ui->text;
        // max can only enlarge: with a 1920 wide reference at scale 1, a 1920 wide panel on a 2400
        // wide screen grows to 2400.
        for (int i = 0; i < 2; ++i)
            if (ui->size[i] >= reference_[i])
                box.size[i] = std::max(box.size[i], std::fabs(cover[i] * scale[i]));
        if (pixels_per_mm_ > 0 && interactive(obj)) {
            const bool stick = !ui->stick_x.empty() || !ui->stick_y.empty();
            // Applied after stick_scale, so the player's setting cannot shrink a stick under this
            // floor: at 10 pixels per mm it is 200 pixels a side.
            box.size = glm::max(box.size, vec2((stick ? kStickMm : kButtonMm) * pixels_per_mm_));
        }
        // The pivot is the element's own point placed at anchor + offset: a bar with its pivot
        // at its left end grows and shrinks from there.
        box.center += (vec2(0.5f) - ui->pivot) * box.size;
        for (int i = 0; i < 2; ++i)
            if (inset() && top && ui->size[i] >= reference_[i]) box.center[i] = screen_[i] * 0.5f;
        // Cut by the screen's shape: moved in, out of the insets. Wholly off the screen: put away
        // on purpose (as the game hides its controls), left there.
        const vec2 lo = box.center - box.size * 0.5f, hi = box.center + box.size * 0.5f;
        const bool on_screen = hi.x > 0 && hi.y > 0 && lo.x < screen_.x && lo.y < screen_.y;
        // A box larger than the safe area along an axis is skipped there, because std::clamp needs
        // its lower bound no higher than its upper.
        for (int i = 0; i < 2 && on_screen; ++i)
            if (box.size[i] <= safe_max_[i] - safe_min_[i])
                box.center[i] = std::clamp(box.center[i], safe_min_[i] + box.size[i] * 0.5f,
                                           safe_max_[i] - box.size[i] * 0.5f);
        box.text_scale = scale_ * std::fabs(scale.y);
        boxes_.push_back(box);
        min = box.center - box.size * 0.5f;
        size = box.size;
        if (inset()) {
            // What is inside a box stays out of the insets too.
            min = glm::max(min, safe_min_);
            // A box left outside the safe area would give a negative size, so its children get
            // zero instead.
            size = glm::max(glm::min(box.center + box.size * 0.5f, safe_max_) - min, vec2(0));
        }
    }
    for (engine::GameObject* c : obj.children()) visit(*c, min, size, scale);
}

const Box* Layout::interactive_at(vec2 p) const {
    // Boxes that take no input are passed over, so a label drawn over a button does not block it.
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it)
        if (interactive(*it->object) && it->contains(p)) return &*it;
    return nullptr;
}

const Box* Layout::find(const engine::GameObject* obj) const {
    for (auto& b : boxes_)
        if (b.object == obj) return &b;
    return nullptr;
}

}  // namespace ui
