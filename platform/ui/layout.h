#pragma once
// Where every active UI element sits on the screen. A UI object's local x, y is its offset in
// reference-screen pixels from its anchor point in the parent UI rectangle (or the screen); its
// size and offsets scale with the screen by sqrt(width ratio x height ratio), and with the local
// scale of the element and its UI ancestors. Pixels have their origin at the bottom left.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace ui {

struct Box {
    engine::GameObject* object = nullptr;
    engine::vec2 center{0};
    engine::vec2 size{0};  // screen pixels (never negative)
    float text_scale = 1;  // screen pixels per reference pixel for this element's text
    bool contains(engine::vec2 p) const;
};

class Layout {
public:
    void build(const engine::World& world, engine::vec2 screen, engine::vec2 reference);
    const std::vector<Box>& boxes() const { return boxes_; }  // draw order, back to front
    // The topmost button, stick or hold button under `p`, or null.
    const Box* interactive_at(engine::vec2 p) const;
    const Box* find(const engine::GameObject* obj) const;
    float scale() const { return scale_; }

private:
    void visit(engine::GameObject& obj, engine::vec2 parent_min, engine::vec2 parent_size,
               engine::vec2 parent_scale);
    std::vector<Box> boxes_;
    float scale_ = 1;
};

// Whether a UI element takes the pointer.
bool interactive(const engine::GameObject& obj);

}  // namespace ui
