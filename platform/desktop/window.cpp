/*
 * Wraps one GLFW window and its OpenGL 3.3 context. poll() and wait() let GLFW run the callbacks,
 * which queue mouse presses and note the latest minimise or restore; the take_ methods hand these
 * over and clear them. The other calls use the window without a check, so open() must have
 * succeeded first. GLFW holds this object's address for the callbacks, so it must stay in place
 * while the window is open.
 */
#include "platform/desktop/window.h"

#include <cstdlib>

#include <GLFW/glfw3.h>
#include <epoxy/gl.h>

namespace desktop {

// An empty result means X or Wayland is named in the environment; a variable set to nothing counts
// as unset. Whether that display answers is found out by glfwInit.
std::string display_problem() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wl && *wl)) return "";
    return "no display (DISPLAY is not set); run under xvfb-run or from a desktop session";
}

namespace {
// GLFW's error callback carries no user pointer, so the last message is kept here for open() to
// quote.
std::string glfw_error;
void on_glfw_error(int, const char* text) {
    glfw_error = text ? text : "unknown error";
}
}  // namespace

// glfw_ is tracked apart from window_ because glfwInit can succeed and the window still fail to
// open; GLFW must then be shut down all the same.
Window::~Window() {
    if (window_) glfwDestroyWindow(window_);
    if (glfw_) glfwTerminate();
}

bool Window::open(const WindowOptions& o, std::string& error) {
    if (std::string p = display_problem(); !p.empty()) {
        error = p;
        return false;
    }
    glfwSetErrorCallback(on_glfw_error);
    glfw_error.clear();
    if (!glfwInit()) {
        error = "cannot reach the display (" + glfw_error +
                "); run under xvfb-run or from a desktop session";
        return false;
    }
    glfw_ = true;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 4);
    GLFWmonitor* monitor = nullptr;
    int w = o.width, h = o.height;
    if (o.fullscreen) {
        monitor = glfwGetPrimaryMonitor();
        // Taking the monitor's current mode fills the screen without switching resolution; if
        // there is none, the size asked for stands.
        if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
            w = mode->width;
            h = mode->height;
        }
    }
    window_ = glfwCreateWindow(w, h, o.title.c_str(), monitor, nullptr);
    if (!window_) {
        error = "cannot open an OpenGL 3.3 window (" + glfw_error + ")";
        return false;
    }
    // The swap interval and glEnable act on the current context, so this comes before them.
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(o.vsync ? 1 : 0);
    glfwSetWindowUserPointer(window_, this);
    glfwSetMouseButtonCallback(window_, on_mouse);
    glfwSetWindowIconifyCallback(window_, on_iconify);
    if (o.fullscreen) glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    glEnable(GL_MULTISAMPLE);
    return true;
}

void Window::wait(double seconds) {
    glfwWaitEventsTimeout(seconds);
}

bool Window::minimised() const {
    return glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE;
}

void Window::poll() {
    glfwPollEvents();
}
void Window::swap() {
    glfwSwapBuffers(window_);
}
bool Window::close_requested() const {
    return glfwWindowShouldClose(window_);
}

glm::ivec2 Window::framebuffer() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return {w, h};
}

// Scales screen units to framebuffer pixels and flips y: in a 1280 x 720 window with a 2560 x 1440
// framebuffer, (100, 50) becomes (200, 1340).
engine::vec2 Window::cursor() const {
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    int ww = 1, wh = 1;
    glfwGetWindowSize(window_, &ww, &wh);
    const glm::ivec2 fb = framebuffer();
    // Window coordinates run top down in screen units; the engine's pixels bottom up.
    const float sx = ww > 0 ? float(fb.x) / float(ww) : 1,
                sy = wh > 0 ? float(fb.y) / float(wh) : 1;
    return {float(x) * sx, float(fb.y) - float(y) * sy};
}

// The first gamepad found is copied as it stands now, but key_held asks GLFW at the time it is
// called, so the result must not be used after the window is gone.
controls::DeviceState Window::devices() const {
    controls::DeviceState d;
    GLFWwindow* w = window_;
    d.key_held = [w](int key) { return glfwGetKey(w, key) == GLFW_PRESS; };
    for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST; ++j) {
        GLFWgamepadstate s;
        if (glfwJoystickIsGamepad(j) && glfwGetGamepadState(j, &s)) {
            d.pad = true;
            for (std::size_t a = 0; a < d.pad_axes.size(); ++a) d.pad_axes[a] = s.axes[a];
            for (std::size_t b = 0; b < d.pad_buttons.size(); ++b)
                d.pad_buttons[b] = s.buttons[b] == GLFW_PRESS;
            break;
        }
    }
    return d;
}

std::vector<PointerEvent> Window::take_pointer_events() {
    std::vector<PointerEvent> out;
    out.swap(pointer_);
    return out;
}

// Holds just the latest change: minimising and restoring between two calls gives false, and no
// change gives an empty result.
std::optional<bool> Window::take_pause_change() {
    auto p = pause_;
    pause_.reset();
    return p;
}

void Window::on_mouse(GLFWwindow* w, int button, int action, int) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
    if (action == GLFW_PRESS || action == GLFW_RELEASE)
        self->pointer_.push_back({action == GLFW_PRESS, self->cursor()});
}

void Window::on_iconify(GLFWwindow* w, int iconified) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    if (self) self->pause_ = iconified == GLFW_TRUE;
}

}  // namespace desktop
