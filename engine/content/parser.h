#pragma once
// Inside the content loader: the parser of one file's objects (parse.cpp).
#include <map>
#include <string>
#include <vector>

#include "engine/content/content.h"

namespace engine {

class FieldContext;

struct Content::Parser {
    Content& content;
    std::string file;  // as shown in messages

    struct Pending {
        const ObjectDesc* desc;
        std::string where;
    };
    std::vector<Pending> objects;  // every object of the file, children before their parent
    std::vector<Use> uses;         // what the file's components name, for validate_all
    std::uint64_t built = 0;       // objects the file builds, templates' copies counted in full

    void parse_object(const nlohmann::json& j, ObjectDesc& d, const std::string& parent_path);
    // Fields, "#id" references and buttons, once every object of the file is known.
    void check();

private:
    void count(std::uint64_t n, const std::string& where);
    std::string where_of(const ObjectDesc& d, const std::string& path) const;
    void parse_instance(const nlohmann::json& j, ObjectDesc& d, const std::string& w);
    void parse_basics(const nlohmann::json& j, ObjectDesc& d, const std::string& w);
    void parse_body(const nlohmann::json& b, ObjectDesc& d, const std::string& w);
    void parse_colliders(const nlohmann::json& cs, ObjectDesc& d, const std::string& w);
    void parse_renderer(const nlohmann::json& r, ObjectDesc& d, const std::string& w);
    void parse_camera(const nlohmann::json& c, ObjectDesc& d, const std::string& w);
    void parse_text3d(const nlohmann::json& t, ObjectDesc& d, const std::string& w);
    void parse_ui(const nlohmann::json& u, ObjectDesc& d, const std::string& w);
    void parse_audio(const nlohmann::json& a, ObjectDesc& d, const std::string& w);
    void parse_animator(const nlohmann::json& a, ObjectDesc& d, const std::string& w);
    void parse_components(const nlohmann::json& cs, ObjectDesc& d, const std::string& w);
    void parse_children(const nlohmann::json& cs, ObjectDesc& d, const std::string& w,
                        const std::string& path);
    void check_component(const ComponentDesc& cd, const std::string& where, FieldContext& ctx);
    void check_button(const UiElement& ui, const std::string& where,
                      const std::map<std::string, const ObjectDesc*, std::less<>>& descs);
};

}  // namespace engine
