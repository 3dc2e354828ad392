#pragma once
// Reflection: component classes register their type name, content fields, operations and shared
// statics. Content loading, buttons, animation events and the runner go through this table. A
// component's header needs only reflect.h; this one (with JSON) is for the .cpp that registers.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/resources.h"

namespace engine {

using json = nlohmann::json;

class Component;

const char* field_type_name(FieldType t);

// Thrown by a field setter; the loader adds file, object and component to the message.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A class that registers wrongly: a name given twice, or a builder call naming a field the class
// does not have. Thrown while the program starts (registration runs before main), so a misspelt
// name stops every program at once instead of being ignored.
struct RegistrationError : std::logic_error {
    using std::logic_error::logic_error;
};

// What a field setter needs from the loader.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // The object "#id" names in the file being loaded, which must carry the part `kind` asks
    // for; throws FieldError (detail::unknown_id, detail::lacks_part) when it does not. Checking
    // content against descriptions alone returns an empty handle.
    virtual ObjRef object(std::string_view id, FieldType kind) = 0;
    virtual Prefab prefab(std::string_view path) = 0;  // null when unknown
    virtual ClipRef clip(std::string_view path) = 0;   // null when unknown
};

struct FieldInfo {
    std::string name;
    FieldType type;
    bool is_array = false;
    int fixed_size = -1;    // arrays: required length, or -1
    int min_size = 0;       // arrays: least length the content must give
    bool required = false;  // references: must be set by the content
    std::function<void(Component&, const json&, FieldContext&)> set;
    std::function<json(const Component&)> get;
    std::function<bool(const Component&)> is_set;       // references: set to something
    std::function<std::size_t(const Component&)> size;  // arrays: current length
};

struct StaticInfo {
    std::string name;
    std::function<json()> get;
    std::function<void(const json&)> set;
    std::function<void()> reset;  // back to the class-start value
};

struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>, std::less<>> operations;
    std::vector<StaticInfo> statics;

    const FieldInfo* field(std::string_view n) const;
    const StaticInfo* shared(std::string_view n) const;
    bool has_operation(std::string_view n) const { return operations.find(n) != operations.end(); }
};

class Registry {
public:
    static Registry& instance();
    // Throws RegistrationError when the name is taken.
    void add(std::unique_ptr<ClassInfo> info);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;  // the class a C++ type registered as
    std::unique_ptr<Component> create(std::string_view name) const;
    // Every class's statics back to their class-start values (tests, a new run).
    void reset_statics() const;
    std::vector<const ClassInfo*> classes() const;

private:
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
    std::map<std::type_index, const ClassInfo*> by_type_;
};

// These and Registry::create are defined with the objects (scene/component_reflection.cpp).
// Calls an operation by name on every component of `obj` that has it. Returns how many ran.
int call_operation(GameObject& obj, std::string_view operation);
// Calls an operation on one component. False when it has none of that name.
bool call_operation(Component& c, std::string_view operation);

// ---- field conversion ----------------------------------------------------------------------

template <class T>
struct FieldTraits;

namespace detail {
json ref_to_json(const ObjRef& r);
ObjRef ref_from_json(const json& j, FieldContext& ctx, FieldType part);
void expect(bool ok, const char* what);
FieldError unknown_id(std::string_view id);
FieldError lacks_part(std::string_view id, FieldType part);
bool has_part(const GameObject& obj, FieldType part);
// The value as an int when it is a whole number from lo to hi; with allow_float, 3.0 counts.
std::optional<int> whole(const json& j, int lo, int hi, bool allow_float);
int to_int(const json& j);    // an int field's value; throws FieldError
float finite(const json& j);  // a number as a float; throws FieldError when that is not finite
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr FieldType type = FieldType::Bool;
    static bool from(const json& j, FieldContext&) {
        detail::expect(j.is_boolean(), "a boolean");
        return j.get<bool>();
    }
    static json to(bool v) { return v; }
};
template <>
struct FieldTraits<int> {
    static constexpr FieldType type = FieldType::Int;
    static int from(const json& j, FieldContext&) { return detail::to_int(j); }
    static json to(int v) { return v; }
};
template <>
struct FieldTraits<float> {
    static constexpr FieldType type = FieldType::Float;
    static float from(const json& j, FieldContext&) {
        detail::expect(j.is_number(), "a number");
        return detail::finite(j);
    }
    static json to(float v) { return v; }
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldType type = FieldType::String;
    static std::string from(const json& j, FieldContext&) {
        detail::expect(j.is_string(), "a string");
        return j.get<std::string>();
    }
    static json to(const std::string& v) { return v; }
};
template <int N, class V>
struct VecTraits {
    static V from(const json& j, FieldContext&) {
        detail::expect(j.is_array() && j.size() == N, N == 2   ? "an array of 2 numbers"
                                                      : N == 3 ? "an array of 3 numbers"
                                                               : "an array of 4 numbers");
        V v;
        for (int i = 0; i < N; ++i) {
            detail::expect(j[i].is_number(), "an array of numbers");
            v[i] = detail::finite(j[i]);
        }
        return v;
    }
    static json to(const V& v) {
        json a = json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct FieldTraits<vec2> : VecTraits<2, vec2> {
    static constexpr FieldType type = FieldType::Vec2;
};
template <>
struct FieldTraits<vec3> : VecTraits<3, vec3> {
    static constexpr FieldType type = FieldType::Vec3;
};
template <>
struct FieldTraits<Color> : VecTraits<4, Color> {
    static constexpr FieldType type = FieldType::Color;
};
template <class R, FieldType T>
struct RefTraits {
    static constexpr FieldType type = T;
    static R from(const json& j, FieldContext& ctx) { return R(detail::ref_from_json(j, ctx, T)); }
    static json to(const R& r) { return detail::ref_to_json(r); }
    static bool is_set(const R& r) { return r.owner().lock() != nullptr; }
};
template <>
struct FieldTraits<ObjRef> : RefTraits<ObjRef, FieldType::Object> {};
template <>
struct FieldTraits<TextRef> : RefTraits<TextRef, FieldType::Text> {};
template <>
struct FieldTraits<ImageRef> : RefTraits<ImageRef, FieldType::Image> {};
template <>
struct FieldTraits<AudioRef> : RefTraits<AudioRef, FieldType::Audio> {};
template <>
struct FieldTraits<AnimatorRef> : RefTraits<AnimatorRef, FieldType::Animator> {};
template <>
struct FieldTraits<Prefab> {
    static constexpr FieldType type = FieldType::Template;
    static Prefab from(const json& j, FieldContext& ctx);
    static json to(const Prefab& p) { return p ? json(p->path) : json(nullptr); }
    static bool is_set(const Prefab& p) { return p != nullptr; }
};
template <>
struct FieldTraits<ClipRef> {
    static constexpr FieldType type = FieldType::Clip;
    static ClipRef from(const json& j, FieldContext& ctx);
    static json to(const ClipRef& c) { return c ? json(c->path) : json(nullptr); }
    static bool is_set(const ClipRef& c) { return c != nullptr; }
};

template <class T>
concept HasIsSet = requires(const T& t) {
    FieldTraits<T>::is_set(t);
};

// ---- builder -------------------------------------------------------------------------------

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class T>
    ClassBuilder& field(const char* name, T C::*member) {
        FieldInfo f;
        f.name = name;
        f.type = FieldTraits<T>::type;
        f.set = [member](Component& c, const json& j, FieldContext& ctx) {
            static_cast<C&>(c).*member = FieldTraits<T>::from(j, ctx);
        };
        f.get = [member](const Component& c) {
            return FieldTraits<T>::to(static_cast<const C&>(c).*member);
        };
        if constexpr (HasIsSet<T>)
            f.is_set = [member](const Component& c) {
                return FieldTraits<T>::is_set(static_cast<const C&>(c).*member);
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class T>
    ClassBuilder& field(const char* name, std::vector<T> C::*member, int fixed_size = -1) {
        FieldInfo f;
        f.name = name;
        f.type = FieldTraits<T>::type;
        f.is_array = true;
        f.fixed_size = fixed_size;
        f.set = [member, fixed_size](Component& c, const json& j, FieldContext& ctx) {
            detail::expect(j.is_array(), "an array");
            if (fixed_size >= 0 && static_cast<int>(j.size()) != fixed_size)
                throw FieldError("must hold exactly " + std::to_string(fixed_size) +
                                 " entries, not " + std::to_string(j.size()));
            std::vector<T> out;
            out.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                try {
                    out.push_back(FieldTraits<T>::from(j[i], ctx));
                } catch (const FieldError& e) {
                    throw FieldError("entry " + std::to_string(i) + ": " + e.what());
                }
            }
            static_cast<C&>(c).*member = std::move(out);
        };
        f.size = [member](const Component& c) { return (static_cast<const C&>(c).*member).size(); };
        f.get = [member](const Component& c) {
            json a = json::array();
            for (auto& v : static_cast<const C&>(c).*member) a.push_back(FieldTraits<T>::to(v));
            return a;
        };
        if constexpr (HasIsSet<T>)
            f.is_set = [member](const Component& c) {
                for (auto& v : static_cast<const C&>(c).*member)
                    if (!FieldTraits<T>::is_set(v)) return false;
                return true;
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A reference the content must set (validated at load). The field is declared first.
    ClassBuilder& required(const char* field_name) {
        declared(field_name, "required").required = true;
        return *this;
    }

    // An array the content must fill with at least `n` entries (validated at load, also when the
    // field is left out). The field is declared first.
    ClassBuilder& min_size(const char* field_name, int n) {
        declared(field_name, "min_size").min_size = n;
        return *this;
    }

    ClassBuilder& op(const char* name, void (C::*fn)()) {
        info_.operations[name] = [fn](Component& c) { (static_cast<C&>(c).*fn)(); };
        return *this;
    }

    // A shared static. Its class-start value is the one it holds now: registration runs before
    // main, when a static with a constant initialiser has that value and no other.
    template <class T>
    ClassBuilder& shared(const char* name, T* ptr) {
        StaticInfo s;
        s.name = name;
        const T start = *ptr;
        s.get = [ptr] { return json(*ptr); };
        s.set = [ptr](const json& j) { *ptr = j.get<T>(); };
        s.reset = [ptr, start] { *ptr = start; };
        info_.statics.push_back(std::move(s));
        return *this;
    }

private:
    ClassInfo& info_;

    FieldInfo& declared(const char* field_name, const char* call) {
        for (auto& f : info_.fields)
            if (f.name == field_name) return f;
        throw RegistrationError("class \"" + info_.name + "\": " + call + "(\"" + field_name +
                                "\") names no field declared before it");
    }
};

template <class C>
bool register_class(const char* name) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    ClassInfo* raw = info.get();
    info->create = [] { return std::unique_ptr<Component>(new C()); };
    info->type = typeid(C);
    ClassBuilder<C> b(*raw);
    C::reflect(b);
    Registry::instance().add(std::move(info));
    return true;
}

}  // namespace engine

#define ZF_CONCAT_(a, b) a##b
#define ZF_CONCAT(a, b) ZF_CONCAT_(a, b)
// Registers a component class under a type name; the class has `static void
// reflect(ClassBuilder<C>&)`.
#define ZF_COMPONENT(CLASS, NAME) \
    static const bool ZF_CONCAT(zf_registered_, __COUNTER__) = ::engine::register_class<CLASS>(NAME)
