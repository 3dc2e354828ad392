// The input model's edges, for keys and the pointer alike.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/input.h"

namespace {

struct Frame {
    std::vector<bool> writes;  // held or not, in the order the platform writes them
    bool held, down, up;       // read after the writes
};

// Down and up last the frame the state changed in, however often the same state is written.
const Frame kFrames[] = {
    {{true}, true, true, false},
    {{true}, true, false, false},  // written again while held
    {{}, true, false, false},
    {{false, true, false}, false, true, true},  // a tap within one frame shows both edges
    {{false}, false, false, false},
};

TEST(Input, EdgesLastOneFrameAndRepeatedWritesDoNotRepeatThem) {
    engine::Input key, pointer;
    int n = 0;
    for (const Frame& f : kFrames) {
        SCOPED_TRACE(++n);
        for (bool w : f.writes) {
            key.set_key(engine::Key::Space, w);
            pointer.set_pointer(w, {10, 20});
        }
        EXPECT_EQ(key.key(engine::Key::Space), f.held);
        EXPECT_EQ(key.key_down(engine::Key::Space), f.down);
        EXPECT_EQ(key.key_up(engine::Key::Space), f.up);
        EXPECT_FALSE(key.key_down(engine::Key::Escape)) << "keys are apart";
        EXPECT_EQ(pointer.pointer_held(), f.held);
        EXPECT_EQ(pointer.pointer_pressed(), f.down);
        EXPECT_EQ(pointer.pointer_released(), f.up);
        key.end_frame();
        pointer.end_frame();
    }
}

}  // namespace
