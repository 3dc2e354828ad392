#pragma once
// Reading typed values out of content JSON; every fault is a ContentError naming where it is.
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/content/desc.h"
#include "engine/core/registry.h"

namespace engine::json_read {

using nlohmann::json;

inline void check_keys(const json& j, std::initializer_list<const char*> allowed,
                       const std::string& where) {
    // Also guards the readers that follow: contains() is false on a non-object, so they would all
    // return defaults instead of failing.
    if (!j.is_object()) throw ContentError(where + ": must be a JSON object");
    for (auto& [k, _] : j.items()) {
        bool ok = false;
        for (const char* a : allowed)
            if (k == a) ok = true;
        if (!ok) throw ContentError(where + ": unknown key " + quote(k));
    }
}

// A number that stays finite as a float: 1e39 would be inf and 1e308 too, whatever JSON holds.
inline float finite_float(const json& v, const char* key, const char* what,
                          const std::string& where) {
    if (!v.is_number()) throw ContentError(where + ": " + quote(key) + " must be " + what);
    const float f = v.get<float>();
    if (!std::isfinite(f))
        throw ContentError(where + ": " + quote(key) + " must be a finite number, not " + v.dump());
    return f;
}

inline float num(const json& j, const char* key, float def, const std::string& where) {
    if (!j.contains(key)) return def;
    return finite_float(j[key], key, "a number", where);
}

// A number with a natural range: `above` is an open lower end (a size or near plane of 0 is
// as wrong as a negative one), `at_least` a closed one; both are checked after float conversion.
struct Range {
    float lo;
    bool open_lo;
    float hi;
    const char* says;  // "above 0", "from 0 to 1", ...
};
inline constexpr float kNoTop = 3.4e38f;
inline constexpr Range kPositive{0, true, kNoTop, "above 0"};
inline constexpr Range kNotNegative{0, false, kNoTop, "0 or more"};

inline float num(const json& j, const char* key, float def, const Range& r,
                 const std::string& where) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number()) throw ContentError(where + ": " + quote(key) + " must be a number");
    const float f = j[key].get<float>();
    if (!std::isfinite(f) || !(r.open_lo ? f > r.lo : f >= r.lo) || !(f <= r.hi))
        throw ContentError(where + ": " + quote(key) + " must be " + r.says + ", not " +
                           j[key].dump());
    return f;
}

// A whole number from lo to hi; floats, and integers that do not fit, are errors.
inline int integer(const json& j, const char* key, int def, int lo, int hi,
                   const std::string& where) {
    if (!j.contains(key)) return def;
    // An out-of-range value gives an empty optional: with lo 0 and hi 31, 32 ends in the error
    // below. The default is returned unchecked.
    const std::optional<int> v = detail::whole(j[key], lo, hi, false);
    if (!v)
        throw ContentError(where + ": " + quote(key) + " must be an integer from " +
                           std::to_string(lo) + " to " + std::to_string(hi));
    return *v;
}

inline bool flag(const json& j, const char* key, bool def, const std::string& where) {
    if (!j.contains(key)) return def;
    if (!j[key].is_boolean())
        throw ContentError(where + ": " + quote(key) + " must be true or false");
    return j[key].get<bool>();
}

inline std::string str(const json& j, const char* key, const std::string& def,
                       const std::string& where) {
    if (!j.contains(key)) return def;
    if (!j[key].is_string()) throw ContentError(where + ": " + quote(key) + " must be a string");
    return j[key].get<std::string>();
}

template <int N>
glm::vec<N, float> vecn(const json& j, const char* key, glm::vec<N, float> def,
                        const std::string& where) {
    if (!j.contains(key)) return def;
    const json& a = j[key];
    if (!a.is_array() || a.size() != N)
        throw ContentError(where + ": " + quote(key) + " must be an array of " + std::to_string(N) +
                           " numbers");
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        v[i] = finite_float(a[i], key, "an array of numbers", where);
    }
    return v;
}

// How deeply values nest (a number is 0, [] is 1, [[1]] is 2), walked without recursion and
// stopping once past `limit`.
int depth(const json& j, int limit);

}  // namespace engine::json_read
