/*
 * Keeps the process-wide table of component classes, looked up by registered name or by C++ type,
 * and turns JSON values into field values with errors a content writer can read. Registration
 * fills the table through add, and later lookups hand out pointers to entries the table owns. When
 * content is read, the field setters call the conversions here, which ask the FieldContext to
 * resolve object ids and resource paths. A bad value leaves as a FieldError whose text is only a
 * predicate, such as "must be a boolean", so callers can put the place in front.
 */
#include "engine/core/registry.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

const char* field_type_name(FieldType t) {
    switch (t) {
        case FieldType::Bool:
            return "bool";
        case FieldType::Int:
            return "int";
        case FieldType::Float:
            return "float";
        case FieldType::String:
            return "string";
        case FieldType::Vec2:
            return "vector2";
        case FieldType::Vec3:
            return "vector3";
        case FieldType::Color:
            return "colour";
        case FieldType::Object:
            return "object";
        case FieldType::Text:
            return "text";
        case FieldType::Image:
            return "image";
        case FieldType::Audio:
            return "audio source";
        case FieldType::Animator:
            return "animator";
        case FieldType::Template:
            return "template";
        case FieldType::Clip:
            return "clip";
    }
    return "?";
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const StaticInfo* ClassInfo::shared(std::string_view n) const {
    for (auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

// Built on the first call, so classes registering from static initialisers in different source
// files find it ready in whatever order those run.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

void Registry::add(std::unique_ptr<ClassInfo> info) {
    std::string name = info->name;
    if (classes_.count(name))
        throw RegistrationError("two component classes are registered as \"" + name + "\"");
    // Borrows the object that classes_ owns; moving the unique_ptr below does not move the object.
    // The duplicate check covers names only: one type added under two names keeps both names, and
    // the type lookup gives the later one.
    if (info->type != typeid(void)) by_type_[info->type] = info.get();
    classes_[name] = std::move(info);
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

void Registry::reset_statics() const {
    for (auto& [_, info] : classes_)
        for (auto& s : info->statics) s.reset();
}

std::vector<const ClassInfo*> Registry::classes() const {
    std::vector<const ClassInfo*> out;
    for (auto& [_, info] : classes_) out.push_back(info.get());
    return out;
}

namespace detail {

void expect(bool ok, const char* what) {
    if (!ok) throw FieldError(std::string("must be ") + what);
}

FieldError unknown_id(std::string_view id) {
    return FieldError("names \"#" + std::string(id) + "\", which is not an object of this file");
}

FieldError lacks_part(std::string_view id, FieldType part) {
    return FieldError("names \"#" + std::string(id) + "\", which has no " + field_type_name(part) +
                      " part");
}

// Null gives an empty reference. "#door" is looked up as "door", while a bare "#" is refused
// because no id follows it.
ObjRef ref_from_json(const json& j, FieldContext& ctx, FieldType part) {
    if (j.is_null()) return ObjRef();
    expect(j.is_string() && j.get_ref<const std::string&>().size() > 1 &&
               j.get_ref<const std::string&>()[0] == '#',
           "a reference \"#id\"");
    return ctx.object(std::string_view(j.get_ref<const std::string&>()).substr(1), part);
}

std::optional<int> whole(const json& j, int lo, int hi, bool allow_float) {
    // Must come before the signed test, which also accepts unsigned values: 18446744073709551615
    // read as signed would become -1 and could pass the range.
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        // A negative hi would turn huge when cast to unsigned, so it is ruled out first. Once u is
        // at most hi, the signed cast for the lo test cannot overflow.
        if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<std::int64_t>(u) < lo)
            return std::nullopt;
        return static_cast<int>(u);
    }
    if (j.is_number_integer()) {
        const std::int64_t n = j.get<std::int64_t>();
        if (n < lo || n > hi) return std::nullopt;
        return static_cast<int>(n);
    }
    if (allow_float && j.is_number_float()) {
        // Compared as doubles before any conversion: 1e20 or NaN must not reach an int cast.
        const double d = j.get<double>();
        // Written as a negated "in range" so that NaN, which fails every comparison, is refused
        // too.
        if (!(d >= lo && d <= hi) || d != std::trunc(d)) return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

int to_int(const json& j) {
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    expect(j.is_number(), "an integer");
    if (auto v = whole(j, lo, hi, true)) return *v;
    // Only picks the message: 2.5 is told it must be an integer, 1e20 is told the range.
    if (j.is_number_float() && j.get<double>() != std::trunc(j.get<double>()))
        throw FieldError("must be an integer, not " + j.dump());
    throw FieldError("must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", not " + j.dump());
}

float finite(const json& j) {
    const float f = j.get<float>();
    // Tested after narrowing: 1e39 is finite as a double but becomes infinity as a float.
    if (!std::isfinite(f)) throw FieldError("must be a finite number, not " + j.dump());
    return f;
}

}  // namespace detail

Prefab FieldTraits<Prefab>::from(const json& j, FieldContext& ctx) {
    if (j.is_null()) return nullptr;
    detail::expect(j.is_string(), "a resource path");
    Prefab p = ctx.prefab(j.get<std::string>());
    // Null content means no template and is accepted above; a path that resolves to nothing is an
    // error.
    if (!p)
        throw FieldError("names the resource \"" + j.get<std::string>() +
                         "\", which does not exist");
    return p;
}

ClipRef FieldTraits<ClipRef>::from(const json& j, FieldContext& ctx) {
    if (j.is_null()) return nullptr;
    detail::expect(j.is_string(), "a sound path");
    ClipRef c = ctx.clip(j.get<std::string>());
    if (!c)
        throw FieldError("names the sound \"" + j.get<std::string>() + "\", which does not exist");
    return c;
}

}  // namespace engine
