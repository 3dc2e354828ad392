/*
 * Gives the developer panels plain data to show and a checked way to write values back. Tree rows
 * come from a depth-first walk of the world, while component fields and statics are found through
 * the class registry and carried as JSON. Both setters look the name up first, then write, and
 * turn a failure into a false result with a message. Nothing is cached here: each call reads the
 * live objects again.
 */
#include "platform/devtools/field_edits.h"

#include <algorithm>
#include <cctype>
#include <typeindex>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace devtools {

using engine::FieldType;
using nlohmann::json;

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values. The
// last test covers an empty name with an empty filter, where the search returns end although
// everything should match.
bool holds(std::string_view name, std::string_view filter) {
    auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    auto it = std::search(name.begin(), name.end(), filter.begin(), filter.end(),
                          [&](char a, char b) { return lower(a) == lower(b); });
    return it != name.end() || filter.empty();
}

// Appends obj's row and its children's; true when any of them matched.
bool visit(engine::GameObject& obj, int depth, std::string_view filter, std::vector<TreeRow>& out) {
    const std::size_t at = out.size();
    // The row goes in before the children are visited so that a parent precedes them. If nothing
    // below matches either, the resize takes it out again. With the filter "gun", Player > Gun >
    // Muzzle gives Player and Gun, and Muzzle is dropped.
    out.push_back({&obj, depth});
    bool any = holds(obj.name(), filter);
    // The visit stands left of the || so that it runs for every child, even after one has matched;
    // the other way round, later siblings would be missing from the rows.
    for (engine::GameObject* child : obj.children())
        if (!child->removed()) any = visit(*child, depth + 1, filter, out) || any;
    if (!any) out.resize(at);
    return any;
}

bool editable(const engine::FieldInfo& f) {
    if (f.is_array) return false;
    switch (f.type) {
        case FieldType::Bool:
        case FieldType::Int:
        case FieldType::Float:
        case FieldType::String:
        case FieldType::Vec2:
        case FieldType::Vec3:
        case FieldType::Color:
            return true;
        default:
            return false;  // references: picked in the content, not typed in
    }
}

// Plain fields never look anything up.
struct NoLookups : engine::FieldContext {
    // set_field turns references away through editable before it gets here, so this throw is a
    // second barrier, and its message would reach the user like any other FieldError.
    engine::ObjRef object(std::string_view, FieldType) override {
        throw engine::FieldError("references cannot be edited here");
    }
    engine::Prefab prefab(std::string_view) override { return nullptr; }
    engine::ClipRef clip(std::string_view) override { return nullptr; }
};

}  // namespace

std::vector<TreeRow> scene_tree(const engine::World& world, std::string_view filter) {
    std::vector<TreeRow> out;
    for (const auto& obj : world.objects())
        if (!obj->removed() && !obj->parent()) visit(*obj, 0, filter, out);
    return out;
}

const engine::ClassInfo* class_of(const engine::Component& c) {
    // The registry is keyed by the concrete class, so the lookup uses typeid on the reference. The
    // result is null for a class that is not registered, and callers must test it.
    return engine::Registry::instance().find(std::type_index(typeid(c)));
}

std::vector<FieldView> fields_of(const engine::Component& c) {
    std::vector<FieldView> out;
    const engine::ClassInfo* info = class_of(c);
    if (!info) return out;
    for (const engine::FieldInfo& f : info->fields)
        out.push_back({f.name, f.type, f.is_array, editable(f), f.get(c)});
    return out;
}

bool set_field(engine::Component& c, std::string_view field, const json& value,
               std::string& error) {
    const engine::ClassInfo* info = class_of(c);
    const engine::FieldInfo* f = info ? info->field(field) : nullptr;
    if (!f) {
        error = "no field " + std::string(field);
        return false;
    }
    if (!editable(*f)) {
        error = f->name + " is a " + engine::field_type_name(f->type) +
                (f->is_array ? " list" : "") + ": not edited here";
        return false;
    }
    try {
        NoLookups none;
        f->set(c, value, none);
    } catch (const engine::FieldError& e) {
        error = f->name + ": " + e.what();
        return false;
    }
    return true;
}

std::vector<StaticView> statics_of(const engine::ClassInfo& info) {
    std::vector<StaticView> out;
    for (const engine::StaticInfo& s : info.statics) out.push_back({s.name, s.get()});
    return out;
}

bool set_static(const engine::ClassInfo& info, std::string_view name, const json& value,
                std::string& error) {
    const engine::StaticInfo* s = info.shared(name);
    if (!s) {
        error = "no shared value " + std::string(name);
        return false;
    }
    try {
        s->set(value);
    } catch (const std::exception& e) {
        error = s->name + ": " + e.what();
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> stored_keys(engine::World& world) {
    std::vector<std::pair<std::string, std::string>> out;
    // Values are written as JSON, so text keeps its quotes: a stored text 3 shows as "3" and a
    // number as 3.
    for (auto& [key, value] : world.store().values())
        out.emplace_back(key, std::visit([](auto v) { return json(v).dump(); }, value));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace devtools
