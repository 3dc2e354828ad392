#pragma once
// Several fingers on the screen at once, as a player holds a phone with both thumbs: each finger
// has a Pointer of its own, so the move stick, the look stick and FIRE are held together. The
// first finger down while no finger is primary becomes the primary pointer of the input model:
// only it presses objects in the world and moves the input's pointer. Any other finger works the
// on-screen sticks and buttons it lands on; one that lands on none of them does nothing.
#include <optional>
#include <vector>

#include "engine/base/math.h"
#include "platform/ui/held.h"
#include "platform/ui/pointer.h"

namespace ui {

class Fingers final : public Held {
public:
    // Screen pixels, origin bottom left; `id` names a finger from its down to its up.
    void down(engine::World& world, const Layout& layout, int id, engine::vec2 pos);
    void move(engine::World& world, const Layout& layout, int id, engine::vec2 pos);
    void up(engine::World& world, const Layout& layout, int id, engine::vec2 pos);
    // Lets go of everything without clicking (an overlay came up, the page was hidden).
    void cancel(engine::World& world);

    // What every finger's sticks and hold buttons report together.
    ScreenControls screen() const;
    // Every finger's stick knob and pressed button, for drawing.
    std::optional<engine::vec2> knob(const engine::GameObject* stick) const override;
    bool pressing(const engine::GameObject* obj) const override;
    // The primary finger's pointer (an idle one when no finger is primary).
    const Pointer& primary() const;
    std::optional<int> primary_id() const;
    std::size_t count() const { return fingers_.size(); }

private:
    struct Finger {
        int id;
        bool primary;
        Pointer pointer;
    };
    Finger* find(int id);
    // Runs `op` on a secondary finger's pointer, keeping the input's pointer where it was.
    template <class F>
    void as_secondary(engine::World& world, F&& op);

    std::vector<Finger> fingers_;
    Pointer idle_;
};

}  // namespace ui
