#pragma once
// An explosion: the blast resource spawned where the exploding object stands, then the object
// removed at the end of the frame.
#include "engine/scene/component.h"

namespace game {

// `done` is the component's own once-only flag: removal waits for the end of the frame, and a
// second contact or the fuse before then must not set off a second blast.
void explode(engine::Component& self, const char* blast, bool& done);

}  // namespace game
