#pragma once
// Draws the screen UI back to front: image colours, texts, and on-screen sticks as a base and a
// knob under each finger that holds one. A pressed button or hold button is drawn a little darker,
// as phones' buttons tint. Elements with a skin (round corners, shadow, outline, icon, picture)
// are drawn in the look of docs/art.md; without one, as plain rectangles.
namespace engine {
class Log;
}
namespace ui {
class Layout;
class Held;
}  // namespace ui

namespace render {

class Canvas;
class IconAtlas;
class Textures;

// Where the skin's pictures come from; without it icons and pictures are left out.
struct UiPictures {
    const IconAtlas* icons = nullptr;
    Textures* textures = nullptr;
    engine::Log* log = nullptr;
};

void paint_ui(Canvas& canvas, const ui::Layout& layout, const ui::Held& held,
              const UiPictures& pictures = {});

}  // namespace render
