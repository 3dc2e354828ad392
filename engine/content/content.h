#pragma once
// Content: the project file, scenes, templates, animator controllers and sounds under content/.
// Everything is validated when it loads; bad content is one ContentError, never a half-loaded
// scene.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/core/parts.h"
#include "engine/physics/collider.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"

namespace engine {

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ProjectSettings {
    std::vector<std::string> scenes;  // build order; the first is where the game starts
    float fixed_step = 0.02f;
    bool rays_hit_triggers = true;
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

class Content {
public:
    // Reads project.json of `dir` (throws ContentError). An empty dir gives an empty project.
    explicit Content(std::filesystem::path dir);
    Content();  // no files: scenes and resources are added in memory (tests)

    const ProjectSettings& project() const { return project_; }
    ProjectSettings& project() { return project_; }
    const std::filesystem::path& dir() const { return dir_; }

    // Loads and validates; throws ContentError naming file, object, component and field.
    std::shared_ptr<const SceneDesc> scene(const std::string& name);
    // A template by path; null when there is no such resource; throws when it is invalid.
    Prefab prefab(const std::string& path);
    ClipRef clip(const std::string& path);  // null when missing
    std::shared_ptr<const AnimController> controller(const std::string& path);
    bool scene_exists(const std::string& name) const;

    // In-memory content, in the file format (tests and tools).
    void add_scene(const std::string& name, nlohmann::json scene);
    void add_resource(const std::string& path, nlohmann::json object);
    void add_controller(const std::string& path, nlohmann::json controller);
    void add_clip(const std::string& path, float length);

    // Loads every scene of the build list and every template under resources/; one message a fault.
    std::vector<std::string> validate_all();

private:
    struct Parser;
    std::optional<nlohmann::json> read_json(const std::filesystem::path& file,
                                            const std::string& display) const;

    std::filesystem::path dir_;
    ProjectSettings project_;
    std::map<std::string, nlohmann::json> mem_scenes_, mem_resources_, mem_controllers_;
    std::map<std::string, std::shared_ptr<const SceneDesc>> scenes_;
    std::map<std::string, Prefab> prefabs_;
    std::map<std::string, ClipRef> clips_;
    std::map<std::string, std::shared_ptr<const AnimController>> controllers_;
    std::vector<std::string> loading_;  // templates being loaded, to stop reference cycles
};

}  // namespace engine
