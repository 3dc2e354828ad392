// What reflection does with live components and objects: making one by name, calling its
// operations, reading the object a reference names. The table itself is core's and knows neither.
#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"

namespace engine {

std::unique_ptr<Component> Registry::create(std::string_view name) const {
    const ClassInfo* info = find(name);
    if (!info) return nullptr;
    auto c = info->create();
    c->class_info_ = info;
    return c;
}

bool call_operation(Component& c, std::string_view operation) {
    const ClassInfo* info = c.class_info();
    if (!info) return false;
    auto it = info->operations.find(operation);
    if (it == info->operations.end()) return false;
    it->second(c);
    return true;
}

int call_operation(GameObject& obj, std::string_view operation) {
    int n = 0;
    // An operation may add components; walk by index over the ones present now.
    const std::size_t count = obj.components().size();
    for (std::size_t i = 0; i < count && i < obj.components().size(); ++i)
        if (call_operation(*obj.components()[i], operation)) ++n;
    return n;
}

namespace detail {

json ref_to_json(const ObjRef& r) {
    if (auto* o = r.get()) return o->name();
    return nullptr;
}

bool has_part(const GameObject& o, FieldType part) {
    switch (part) {
        case FieldType::Text:
            return o.ui() != nullptr || o.text3d() != nullptr;
        case FieldType::Image:
            return o.ui() != nullptr;
        case FieldType::Audio:
            return o.audio() != nullptr;
        case FieldType::Animator:
            return o.animator() != nullptr;
        default:
            return true;
    }
}

}  // namespace detail

}  // namespace engine
