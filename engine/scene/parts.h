#pragma once
// The engine parts an object may carry besides components: audio source, UI element, renderer
// (material), camera and 3D text. They are plain data the platform back ends read and write.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/math.h"
#include "engine/core/pool.h"
#include "engine/core/resources.h"

namespace engine {

class GameObject;

// Which gain of the mix a source answers to: the settings' music or effects volume.
enum class AudioBus : std::uint8_t { effects, music };

class AudioSource {
public:
    ZF_POOLED
    ClipRef clip;
    bool loop = false;
    float volume = 1.0f;
    bool play_on_start = false;
    float pitch = 1.0f;  // playback rate; the clip's time runs this much faster
    AudioBus bus = AudioBus::effects;
    bool ducks = false;  // starting it lowers the music for the clip's length (blasts)

    void play();  // from the start
    void stop();
    bool playing() const { return playing_; }
    int plays() const { return plays_; }      // times played since the object was created
    float position() const { return time_; }  // seconds into the clip
    std::uint64_t play_serial() const { return serial_; }  // changes on every play(), for back ends

    // Advanced by the audio system with unscaled time while audio is not paused.
    void advance(float seconds);

private:
    bool playing_ = false;
    int plays_ = 0;
    float time_ = 0;
    std::uint64_t serial_ = 0;
};

struct ButtonBinding {
    std::string target;     // "#id" in content; resolved to the object below
    std::string component;  // type name
    std::string operation;
    std::weak_ptr<GameObject> target_object;
};

class UiElement {
public:
    ZF_POOLED
    vec2 anchor{0.5f, 0.5f};  // in the parent rectangle, 0..1
    vec2 pivot{0.5f, 0.5f};   // the element's own point that sits there; scaling keeps it still
    vec2 size{200, 60};       // reference-screen pixels; position is the object's local position
    std::string text;
    float font_size = 24;
    vec4 color{1, 1, 1, 1};  // text colour
    vec4 image{0, 0, 0, 0};  // image tint; alpha 0 draws no image
    bool has_text = false;
    bool has_image = false;
    bool has_button = false;
    ButtonBinding button;
    std::string stick_x, stick_y;  // on-screen stick reporting these axes
    std::string hold;              // hold button reporting this name
    // The skin; the defaults draw a plain rectangle as before.
    std::string icon;       // a cell of the icon atlas, drawn centred in the element
    std::string texture;    // "textures/...png" drawn over the element, tinted by `image`
    float radius = 0;       // corner radius, reference pixels; half the size draws a disc
    float outline = 0;      // ink outline of the shape and its text, reference pixels
    bool shadow = false;    // soft ink drop shadow under the shape
    vec4 fill{0, 0, 0, 0};  // when its alpha is above 0: the body colour, `image` is then a state
    vec4 lit{0, 0, 0, 0};   // with `fill`: the `image` colour that marks the element selected
};

class Renderer {
public:
    ZF_POOLED
    // box, sphere, capsule, cylinder, plane, and the low-poly shapes: rounded_box, limb, helmet,
    // coin, cross, cone, arrow, ring, column
    std::string mesh = "box";
    vec4 color{1, 1, 1, 1};
    vec3 emission{0, 0, 0};  // "_EmissionColor"
    std::string texture;     // "textures/NAME.png", or empty
    vec2 texture_offset{0, 0};
    bool visible = true;
    float rim = 0;       // strength of the bright edge against the view, so a figure stands out
    std::string effect;  // drawn by the renderer alone: blast, blast_small, blood, beacon, sink
};

class Camera {
public:
    ZF_POOLED
    float fov = 60;
    float near_plane = 0.1f;
    float far_plane = 500;
};

class Text3D {
public:
    ZF_POOLED
    std::string text;
    float size = 1;
    vec4 color{1, 1, 1, 1};
};

// Text on a UI label or a 3D text, whichever the object has. False when it has neither.
bool set_text(GameObject& obj, const std::string& text);
const std::string* get_text(const GameObject& obj);

}  // namespace engine
