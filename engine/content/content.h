#pragma once
// Content: the project file, scenes, templates, animator controllers and sounds under content/.
// Everything is validated when it loads; bad content is one ContentError, never a half-loaded
// scene.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/desc.h"
#include "engine/content/strings.h"

namespace engine {

// How deep content may nest: JSON values inside each other, and templates placing templates.
// Deeper input is a content error before anything walks it.
inline constexpr int kMaxJsonDepth = 64;
inline constexpr int kMaxTemplateDepth = 16;
// How many objects one scene or template may build, copies of templates counted in full: ten
// templates each placing ten of the next are ten million objects in a file of a few lines.
inline constexpr std::uint64_t kMaxSceneObjects = 200000;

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
    // Whether the UI icon atlas (textures/ui/icons.json) has this cell; without a content
    // folder every name passes.
    bool has_icon(const std::string& name);
    // The string table of strings/ (read on first use; empty without the folder).
    const Strings& strings();

    // In-memory content, in the file format (tests and tools).
    void add_scene(const std::string& name, nlohmann::json scene);
    void add_resource(const std::string& path, nlohmann::json object);
    void add_controller(const std::string& path, nlohmann::json controller);
    void add_clip(const std::string& path, float length);

    // Loads every scene of the build list and every template under resources/, then checks what
    // the loaded content and the code of its components name: scenes must be in the build list,
    // templates must exist. One message a fault.
    std::vector<std::string> validate_all();

    // A scene or template that loaded content names, and where; checked by validate_all.
    struct Use {
        enum class Kind { Scene, Template } kind;
        std::string name;
        std::string where;
    };

private:
    Strings strings_;
    bool strings_read_ = false;
    struct Parser;
    struct Found;
    Found lookup(const std::map<std::string, nlohmann::json>& memory, const std::string& key,
                 const std::filesystem::path& rel) const;
    std::optional<nlohmann::json> read_json(const std::filesystem::path& file,
                                            const std::string& display) const;

    std::filesystem::path dir_;
    ProjectSettings project_;
    std::map<std::string, nlohmann::json> mem_scenes_, mem_resources_, mem_controllers_;
    std::map<std::string, std::shared_ptr<const SceneDesc>> scenes_;
    std::map<std::string, Prefab> prefabs_;
    std::map<std::string, std::uint64_t> expanded_;  // objects one copy of a template builds
    std::map<std::string, ClipRef> clips_;
    std::map<std::string, std::shared_ptr<const AnimController>> controllers_;
    std::vector<std::string> loading_;  // templates being loaded, to stop reference cycles
    std::vector<Use> uses_;             // gathered while files parse
    std::optional<std::vector<std::string>> icons_;  // read on first use
};

}  // namespace engine
