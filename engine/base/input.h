#pragma once
// The input model. The platform or the runner writes it before a frame; the world clears the
// per-frame edges after the frame.
#include <map>
#include <string>
#include <string_view>

#include "engine/base/math.h"

namespace engine {

enum class Key { Escape, Space, Count };

struct KeyState {
    bool held = false;
    bool down = false;  // went down this frame
    bool up = false;    // came up this frame
};

class Input {
public:
    // Components read these.
    bool key(Key k) const { return keys_[int(k)].held; }
    bool key_down(Key k) const { return keys_[int(k)].down; }
    bool key_up(Key k) const { return keys_[int(k)].up; }
    bool pointer_held() const { return pointer_held_; }
    bool pointer_released() const { return pointer_released_; }
    bool pointer_pressed() const { return pointer_pressed_; }
    vec2 pointer_position() const { return pointer_pos_; }  // pixels, origin bottom left
    vec2 screen_size() const { return screen_; }
    vec3 acceleration() const { return accel_; }  // in g
    float axis(std::string_view name) const;
    // The player uses a touch screen (the browser on a phone), not a mouse, keys or a pad.
    bool touch() const { return touch_; }
    bool button(std::string_view name) const;

    // Feeders write these.
    void set_key(Key k, bool held);
    void set_pointer(bool held, vec2 pos);
    void move_pointer(vec2 pos) { pointer_pos_ = pos; }
    void set_screen(vec2 size) { screen_ = size; }
    void set_acceleration(vec3 a) { accel_ = a; }
    void set_axis(std::string_view name, float v);
    void set_button(std::string_view name, bool held);
    void set_touch(bool on) { touch_ = on; }
    void end_frame();  // clears the edges of this frame

private:
    KeyState keys_[int(Key::Count)];
    bool pointer_held_ = false, pointer_released_ = false, pointer_pressed_ = false;
    vec2 pointer_pos_{0, 0};
    vec2 screen_{1280, 720};
    vec3 accel_{0, 0, 0};
    bool touch_ = false;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, bool, std::less<>> buttons_;
};

}  // namespace engine
