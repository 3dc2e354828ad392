/*
 * Drives one Pointer against a layout built at most once per begin_frame and passes its controls
 * to the input through feed_.
 */
#include "platform/ui/touch.h"

#include "engine/content/desc.h"
#include "engine/scene/world.h"

namespace ui {

const Layout& Touch::layout(engine::World& world) {
    if (!laid_out_) {
        // Density and insets keep their defaults, so no thumb-sized minimum applies and the whole
        // screen is used.
        layout_.build(world, world.input().screen_size(), world.project().reference_screen);
        laid_out_ = true;
    }
    return layout_;
}

void Touch::down(engine::World& world, engine::vec2 pos) {
    pointer_.press(world, layout(world), pos);
}

void Touch::move(engine::World& world, engine::vec2 pos) {
    pointer_.move(world, layout(world), pos);
}

void Touch::up(engine::World& world) {
    pointer_.release(world, layout(world), world.input().pointer_position());
}

void Touch::cancel(engine::World& world) {
    pointer_.cancel(world);
}

void Touch::feed(engine::World& world) {
    feed_.feed(devices_, pointer_.screen(), world.input());
}

}  // namespace ui
