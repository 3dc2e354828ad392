#pragma once
// The developer's overlay of the window (zedfront --dev; F1 shows and hides it), in Dear ImGui:
// the scene tree, the selected object's transform, parts and fields (edited live), the shared
// statics, the stored keys and the game's state, the physics drawn, the frame profiler's graph
// and captures, and the content reloaded as it is saved.
#include <memory>
#include <string>

#include "engine/base/math.h"
#include "platform/session/startup.h"

struct GLFWwindow;

namespace engine {
class World;
}

namespace devtools {

class DevOverlay {
public:
    // After the window and its GL context are up (ImGui chains the window's callbacks).
    DevOverlay(GLFWwindow* window, session::StartOptions start, bool visible);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool visible() const;
    // Before the world's frame: F1, a due look at the content. A new world to run instead of
    // `world` when the content changed and is valid.
    std::unique_ptr<engine::World> before_frame(engine::World& world);
    // The mouse is the overlay's (over a panel, or picking): the game should not see it.
    bool takes_mouse() const;
    // Over the drawn game, before the frame is shown.
    void draw(engine::World& world, glm::ivec2 framebuffer);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace devtools
