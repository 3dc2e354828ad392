#pragma once
// Descriptions: what content says, validated, before anything exists in a world. The world
// builds objects from these; the loader that makes them lives in content.h.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"
#include "engine/core/resources.h"
#include "engine/physics/volumes.h"  // Shape
#include "engine/scene/parts.h"

namespace engine {

struct AnimController;
struct ClassInfo;

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every layer's volumes meet every layer's.
constexpr std::array<std::uint32_t, 32> all_layers_meet() {
    std::array<std::uint32_t, 32> m{};
    m.fill(~std::uint32_t{0});
    return m;
}

// The physics step content may ask for, in seconds: shorter steps cost a frame hundreds of
// solver runs, longer ones let bodies pass through each other.
inline constexpr float kMinFixedStep = 1.0f / 1000.0f;
inline constexpr float kMaxFixedStep = 1.0f / 10.0f;

struct ProjectSettings {
    std::vector<std::string> scenes;  // build order; the first is where the game starts
    float fixed_step = 0.02f;
    bool rays_hit_triggers = true;
    // Bit j of layer_masks[i] set: volumes on layers i and j meet. Always symmetric.
    std::array<std::uint32_t, 32> layer_masks = all_layers_meet();
    // Bit i set: ray casts skip layer i. Layer 2 always.
    std::uint32_t ray_skipped_layers = 1u << 2;
    vec2 reference_screen{1280, 720};
    nlohmann::json settings = nlohmann::json::object();  // "ads", "maker_url", ...
    int build_index(std::string_view scene) const;       // -1 when not in the list
};

struct BodyDesc {
    float mass = 1, drag = 0, angular_drag = 0.05f;
    bool gravity = true, kinematic = false;
    std::array<bool, 3> freeze_rotation{false, false, false};
};
struct ColliderDesc {
    Shape shape = Shape::Box;
    vec3 size{1, 1, 1};
    float radius = 0.5f, height = 2.0f;
    vec3 center{0, 0, 0};
    bool trigger = false, enabled = true;
};
struct AudioDesc {
    ClipRef clip;
    bool loop = false;
    float volume = 1;
    bool play_on_start = false;
    float pitch = 1;
    bool music = false;  // "bus": "music"
    bool ducks = false;
};
struct ComponentDesc {
    const ClassInfo* cls = nullptr;
    nlohmann::json fields = nlohmann::json::object();
};

struct ObjectDesc {
    std::string id, name, tag = "Untagged";
    int layer = 0;
    bool active = true, keep_alive = false;
    vec3 position{0}, rotation{0}, scale{1};
    std::optional<BodyDesc> body;
    std::vector<ColliderDesc> colliders;
    std::optional<Renderer> renderer;
    std::optional<Camera> camera;
    std::optional<Text3D> text3d;
    std::optional<UiElement> ui;  // ui->button.target holds the "#id"
    std::optional<AudioDesc> audio;
    std::shared_ptr<const AnimController> animator;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    // "prefab": this object is a copy of a template; the fields above override its root's name,
    // transform, activity and keep-alive flag.
    Prefab instance;
};

struct SceneDesc {
    std::string name;
    std::string file;
    std::vector<ObjectDesc> objects;
};

}  // namespace engine
