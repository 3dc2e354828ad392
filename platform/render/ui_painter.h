#pragma once
// Draws the screen UI back to front: image colours, texts, and on-screen sticks as a base and a
// knob under each finger that holds one. A pressed button or hold button is drawn a little darker,
// as phones' buttons tint.
namespace ui {
class Layout;
class Held;
}  // namespace ui

namespace render {

class Canvas;

void paint_ui(Canvas& canvas, const ui::Layout& layout, const ui::Held& held);

}  // namespace render
