#pragma once
// What the developer's overlay shows and changes, without drawing anything: the scene tree, an
// object's components and their fields read and written through the class registry, the shared
// statics, the stored keys. The ImGui panel is a thin view over this.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflect.h"

namespace engine {
class Component;
class GameObject;
class World;
struct ClassInfo;
}  // namespace engine

namespace devtools {

struct TreeRow {
    engine::GameObject* object;
    int depth;  // 0: a root
};

// Root objects and their children, depth first in creation order. With a filter, the objects
// whose name holds it (any case) and the parents leading to them.
std::vector<TreeRow> scene_tree(const engine::World& world, std::string_view filter = {});

struct FieldView {
    std::string name;
    engine::FieldType type;
    bool array = false;
    bool editable = false;  // a single number, boolean, string, vector or colour
    nlohmann::json value;
};

const engine::ClassInfo* class_of(const engine::Component& c);
std::vector<FieldView> fields_of(const engine::Component& c);

// Writes one field as the content would; false with `error` for a read-only kind or a bad value,
// the component then unchanged.
bool set_field(engine::Component& c, std::string_view field, const nlohmann::json& value,
               std::string& error);

struct StaticView {
    std::string name;
    nlohmann::json value;
};
std::vector<StaticView> statics_of(const engine::ClassInfo& info);
bool set_static(const engine::ClassInfo& info, std::string_view name, const nlohmann::json& value,
                std::string& error);

// The stored keys as text, sorted by key.
std::vector<std::pair<std::string, std::string>> stored_keys(engine::World& world);

}  // namespace devtools
