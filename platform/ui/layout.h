#pragma once
// Where every active UI element sits on the screen. A UI object's local x, y is its offset in
// reference-screen pixels from its anchor point in the parent UI rectangle (or the screen); its
// size and offsets scale with the screen by the smaller of the width and height ratios (so the
// reference layout fits every shape from 4:3 to 21:9), and with the local scale of the element
// and its UI ancestors. Pixels have their origin at the bottom left.
//
// Screens of other shapes than the reference:
// - an element at least as large as the reference screen along an axis (a full-screen panel)
//   covers its parent along that axis, so what is anchored to its edges sits at the screen's;
// - an element that would stick out of the screen is moved in until it is whole;
// - with the screen's pixel density known, sticks and buttons are never smaller than a thumb;
// - insets (a notch, rounded corners) shrink the screen that elements are anchored in, scaled to
//   and moved into; only a full-screen panel still covers the whole screen, its children inside.
//
// The player's settings shape the controls here, so every host draws and taps the same: sticks
// grown or shrunk, sticks and FIRE faded, and mirrored left to right for the left hand. Texts are
// the string table's, in the chosen language.
#include <string>
#include <vector>

#include "engine/store/options.h"

#include "engine/base/math.h"

namespace engine {
class GameObject;
class Strings;
class World;
}  // namespace engine

namespace ui {

struct Box {
    engine::GameObject* object = nullptr;
    engine::vec2 center{0};
    engine::vec2 size{0};  // screen pixels (never negative)
    float text_scale = 1;  // screen pixels per reference pixel for this element's text
    std::string text;      // what is drawn: the element's text in the player's language
    float alpha = 1;       // opacity the settings leave to its image
    float gain = 1;        // a stick's deflection as reported (the look stick's sensitivity)
    bool contains(engine::vec2 p) const;
};

// Screen pixels taken from each edge of the screen by what does not show the game.
struct Insets {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool operator==(const Insets&) const = default;
};

class Layout {
public:
    // `pixels_per_mm` 0: density unknown, no thumb-sized minimum.
    void build(const engine::World& world, engine::vec2 screen, engine::vec2 reference,
               float pixels_per_mm = 0, Insets insets = {});
    const std::vector<Box>& boxes() const { return boxes_; }  // draw order, back to front
    // The topmost button, stick or hold button under `p`, or null.
    const Box* interactive_at(engine::vec2 p) const;
    const Box* find(const engine::GameObject* obj) const;
    float scale() const { return scale_; }

    // Least physical sizes of what a thumb works.
    static constexpr float kStickMm = 20, kButtonMm = 9;

private:
    void visit(engine::GameObject& obj, engine::vec2 parent_min, engine::vec2 parent_size,
               engine::vec2 parent_scale);
    bool inset() const { return safe_min_ != engine::vec2(0) || safe_max_ != screen_; }
    std::vector<Box> boxes_;
    engine::options::Applied options_;
    const engine::Strings* strings_ = nullptr;
    float scale_ = 1;
    engine::vec2 screen_{0}, reference_{1};
    engine::vec2 safe_min_{0}, safe_max_{0};  // the screen less its insets
    float pixels_per_mm_ = 0;
};

// Whether a UI element takes the pointer.
bool interactive(const engine::GameObject& obj);
// An on-screen stick; a hold button (FIRE).
bool is_stick(const engine::GameObject& obj);
bool is_hold(const engine::GameObject& obj);
// The stick that turns the view (its axes are the look axes of the scene vocabulary).
bool is_look_stick(const engine::GameObject& obj);

}  // namespace ui
