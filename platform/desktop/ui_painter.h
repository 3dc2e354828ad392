#pragma once
// Draws the screen UI back to front: image colours, texts, and on-screen sticks as a base and a
// knob. A pressed button or hold button is drawn a little darker, as phones' buttons tint.
namespace desktop {

class Canvas;
class UiLayout;
class UiPointer;

void paint_ui(Canvas& canvas, const UiLayout& layout, const UiPointer& pointer);

}  // namespace desktop
