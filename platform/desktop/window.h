#pragma once
// The GLFW window with an OpenGL 3.3 core context, and what its devices report: the mouse as the
// primary pointer, the keyboard, the first gamepad, and minimising as the application pause.
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "platform/controls/controls.h"

struct GLFWwindow;

namespace desktop {

// Why no window can be opened here, as one line naming what to do; empty when a display is set.
std::string display_problem();

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Zedfront";
};

struct PointerEvent {
    bool down;
    engine::vec2 pos;  // framebuffer pixels, origin bottom left
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with a one-line `error` (no display, no OpenGL 3.3).
    bool open(const WindowOptions& o, std::string& error);
    void poll();
    // Sleeps until something happens or `seconds` pass (while minimised).
    void wait(double seconds);
    bool minimised() const;
    void swap();
    bool close_requested() const;
    glm::ivec2 framebuffer() const;
    engine::vec2 cursor() const;  // framebuffer pixels, origin bottom left
    controls::DeviceState devices() const;
    // Mouse presses and lifts since the last call, in order.
    std::vector<PointerEvent> take_pointer_events();
    // The window was minimised (true) or restored (false) since the last call.
    std::optional<bool> take_pause_change();
    GLFWwindow* handle() const { return window_; }

private:
    static void on_mouse(GLFWwindow* w, int button, int action, int mods);
    static void on_iconify(GLFWwindow* w, int iconified);
    GLFWwindow* window_ = nullptr;
    bool glfw_ = false;
    std::vector<PointerEvent> pointer_;
    std::optional<bool> pause_;
};

}  // namespace desktop
