#pragma once
// What a component class's code asks of content beyond its fields: the templates it spawns by
// path and the scenes it requests. The game declares them once per class; validation checks them
// for every component that content places (Content::validate_all).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

struct ClassNeeds {
    std::vector<std::string> templates;  // spawned by path, whatever the fields say
    std::vector<std::string> scenes;     // requested by name, whatever the fields say
    // Scenes a component requests by its field values (read from a component holding them).
    std::function<std::vector<std::string>(const Component&)> scenes_from_fields;
};

// Adds to what `class_name` needs (a second call for the same class extends the first).
void declare_needs(const std::string& class_name, ClassNeeds needs);
const ClassNeeds* needs_of(std::string_view class_name);  // null when nothing is declared

}  // namespace engine
