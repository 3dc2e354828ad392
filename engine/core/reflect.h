#pragma once
// What a component's header needs to declare its content fields: the field kinds, the reference
// and colour types, and the builder its reflect() takes. The builder itself and the JSON reading
// are in registry.h, for the .cpp that registers the class.
#include "engine/base/math.h"
#include "engine/core/handle.h"
#include "engine/core/resources.h"

namespace engine {

// What an object reference field reads from the object it names.
enum class FieldType {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Object,
    Text,
    Image,
    Audio,
    Animator,  // "#id" references; the part must exist on the object
    Template,
    Clip  // resource paths
};

template <class C>
class ClassBuilder;

struct TextRef : ObjRef {
    using ObjRef::ObjRef;
    TextRef() = default;
    TextRef(const ObjRef& r) : ObjRef(r) {}
};
struct ImageRef : ObjRef {
    using ObjRef::ObjRef;
    ImageRef() = default;
    ImageRef(const ObjRef& r) : ObjRef(r) {}
};
struct AudioRef : ObjRef {
    using ObjRef::ObjRef;
    AudioRef() = default;
    AudioRef(const ObjRef& r) : ObjRef(r) {}
};
struct AnimatorRef : ObjRef {
    using ObjRef::ObjRef;
    AnimatorRef() = default;
    AnimatorRef(const ObjRef& r) : ObjRef(r) {}
};
struct Color : vec4 {
    using vec4::vec4;
    Color() : vec4(1, 1, 1, 1) {}
    Color(const vec4& v) : vec4(v) {}
};

}  // namespace engine
