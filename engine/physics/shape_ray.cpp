/*
 * Solves a ray analytically against a box, sphere or capsule centred on the origin, and turns a
 * described shape and its scale into the dimensions those solvers take. ray_shape picks the solver
 * by shape, and the capsule's borrows the sphere's for its caps. Nothing is kept between calls. A
 * start inside, a hit behind the origin or one beyond max_t gives nullopt.
 */
#include "engine/physics/shape_ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

std::optional<ShapeRayHit> ray_box(vec3 h, vec3 o, vec3 d, float max_t) {
    float t_in = -kInf, t_out = kInf;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to these two faces: outside them it can never enter, between them they set no
        // limit. Dividing by zero here could give NaN.
        if (d[i] == 0) {
            if (std::fabs(o[i]) > h[i]) return std::nullopt;
            continue;
        }
        float a = (-h[i] - o[i]) / d[i];
        float b = (h[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > t_in) {
            t_in = a;
            axis = i;
        }
        t_out = std::min(t_out, b);
    }
    // Starting inside leaves every entry behind the origin.
    if (axis < 0 || t_in < 0 || t_in > t_out || t_in > max_t) return std::nullopt;
    ShapeRayHit hit{t_in, vec3(0)};
    // The face entered last faces against the ray: with h.x 1, from x = -3 along +X, a = 2 and b =
    // 4, so it hits at 2 with normal -X.
    hit.normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return hit;
}

// Outside the sphere is assumed by the caller or checked here.
std::optional<ShapeRayHit> ray_sphere(vec3 c, float r, vec3 o, vec3 d, float max_t) {
    const vec3 oc = o - c;
    const float cc = glm::dot(oc, oc) - r * r;
    if (cc < 0) return std::nullopt;
    // Roots of t² + 2bt + cc, which holds only for a unit d. From 5 away, straight at radius 1: cc
    // = 24, b = -5, disc = 1, t = 4.
    const float b = glm::dot(oc, d);
    const float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > max_t) return std::nullopt;
    return ShapeRayHit{t, (oc + d * t) / r};
}

std::optional<ShapeRayHit> ray_capsule(float r, float hl, vec3 o, vec3 d, float max_t) {
    // The nearest point of the segment decides whether the start is inside.
    const float cy = std::clamp(o.y, -hl, hl);
    const vec3 rel = o - vec3(0, cy, 0);
    if (glm::dot(rel, rel) < r * r) return std::nullopt;  // inside

    std::optional<ShapeRayHit> best;
    const float a = d.x * d.x + d.z * d.z;
    // Along Y the wall is never entered from outside, and dividing by a would blow up.
    if (a > 1e-12f) {
        const float b = o.x * d.x + o.z * d.z;
        const float c = o.x * o.x + o.z * o.z - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float y = o.y + d.y * t;
            if (t >= 0 && t <= max_t && y >= -hl && y <= hl) {
                const vec3 p = o + d * t;
                best = ShapeRayHit{t, vec3(p.x, 0, p.z) / r};
            }
        }
    }
    for (float end : {hl, -hl}) {
        auto h = ray_sphere(vec3(0, end, 0), r, o, d, best ? best->t : max_t);
        if (!h) continue;
        const float y = o.y + d.y * h->t;
        // With hl zero neither test applies, so the whole sphere counts.
        if ((end > 0 && y < hl) || (end < 0 && y > -hl)) continue;  // the side wall covers it
        if (!best || h->t < best->t) best = h;
    }
    return best;
}

}  // namespace

std::optional<ShapeRayHit> ray_shape(const ShapeDims& s, vec3 o, vec3 d, float max_t) {
    switch (s.shape) {
        case Shape::Box:
            return ray_box(s.half, o, d, max_t);
        case Shape::Sphere:
            return ray_sphere(vec3(0), s.radius, o, d, max_t);
        case Shape::Capsule:
            return ray_capsule(s.radius, s.half_line, o, d, max_t);
    }
    return std::nullopt;
}

std::optional<ShapeDims> scaled_dims(const physics::Geometry& c, vec3 s) {
    constexpr float kTiny = 1e-6f;
    // Negative scales fail here too.
    if (s.x < kTiny || s.y < kTiny || s.z < kTiny) return std::nullopt;
    ShapeDims d;
    d.shape = c.shape;
    switch (c.shape) {
        case Shape::Box:
            d.half = glm::abs(c.size) * s * 0.5f;
            if (d.half.x < kTiny || d.half.y < kTiny || d.half.z < kTiny) return std::nullopt;
            break;
        case Shape::Sphere:
            d.radius = std::fabs(c.radius) * std::max({s.x, s.y, s.z});
            if (d.radius < kTiny) return std::nullopt;
            break;
        case Shape::Capsule: {
            d.radius = std::fabs(c.radius) * std::max(s.x, s.z);
            if (d.radius < kTiny) return std::nullopt;
            // Height counts the caps; shorter than both caps it is a sphere.
            const float h = std::fabs(c.height) * s.y;
            // Radius 0.5, height 2, scale (1, 3, 2): radius 1, h 6, half_line 2.
            d.half_line = std::max(0.0f, h * 0.5f - d.radius);
            break;
        }
    }
    return d;
}

}  // namespace engine
