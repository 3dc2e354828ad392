#include "platform/shapes/shapes.h"

#include <algorithm>
#include <cmath>

namespace shapes {

using engine::vec2;
using engine::vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

// A triangle that collapsed to a line or a point (a pole's fan, a zero-length band) is left out,
// so no edge of a closed mesh is shared by more than two triangles.
void triangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const vec3 pa = m.vertices[a].position, pb = m.vertices[b].position,
               pc = m.vertices[c].position;
    if (glm::length(glm::cross(pb - pa, pc - pa)) < 1e-9f) return;
    m.indices.insert(m.indices.end(), {a, b, c});
}

// One point of a profile swept around Y: its distance from the axis, height, and normal in the
// same (out, up) plane.
struct Point {
    float r, y, nr, ny;
};
// Points joined smoothly. Consecutive strips meet at a hard edge: the last point of one and the
// first of the next are at the same place with their own normals.
using Strip = std::vector<Point>;

// Flat strip from a to b, its normal the profile's outward side (the right of the way from a to
// b, as profiles run from the bottom up around the outside).
Strip flat(vec2 a, vec2 b) {
    const vec2 n = glm::normalize(vec2(b.y - a.y, a.x - b.x));
    return {{a.x, a.y, n.x, n.y}, {b.x, b.y, n.x, n.y}};
}

// An arc of a circle centred at (0, cy) in the profile plane, from latitude `from` to `to`.
Strip arc(float cr, float cy, float radius, float from, float to, int steps) {
    Strip s;
    for (int i = 0; i <= steps; ++i) {
        const float lat = from + (to - from) * float(i) / float(steps);
        s.push_back({cr + radius * std::cos(lat), cy + radius * std::sin(lat), std::cos(lat),
                     std::sin(lat)});
    }
    return s;
}

// Sweeps the strips around Y in `segments` steps. U runs around, V along the whole profile.
Mesh lathe(const std::vector<Strip>& strips, int segments) {
    float total = 0;
    for (const Strip& s : strips)
        for (std::size_t i = 1; i < s.size(); ++i)
            total += glm::length(vec2(s[i].r - s[i - 1].r, s[i].y - s[i - 1].y));
    Mesh m;
    float along = 0;
    const auto row = std::uint32_t(segments + 1);
    for (const Strip& s : strips) {
        const auto first = std::uint32_t(m.vertices.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (i > 0) along += glm::length(vec2(s[i].r - s[i - 1].r, s[i].y - s[i - 1].y));
            for (int j = 0; j <= segments; ++j) {
                const float lon = 2 * kPi * float(j) / float(segments);
                const float sn = std::sin(lon), cs = std::cos(lon);
                m.vertices.push_back({{s[i].r * sn, s[i].y, s[i].r * cs},
                                      glm::normalize(vec3(s[i].nr * sn, s[i].ny, s[i].nr * cs)),
                                      {float(j) / float(segments), along / total}});
            }
        }
        for (std::uint32_t i = 0; i + 1 < s.size(); ++i)
            for (std::uint32_t j = 0; j < std::uint32_t(segments); ++j) {
                const std::uint32_t a = first + i * row + j, b = a + row;
                triangle(m, a, a + 1, b);
                triangle(m, a + 1, b + 1, b);
            }
    }
    return m;
}

// Turns a mesh so that its +Y becomes `up` and its +Z becomes `forward` (both unit, at right
// angles); positions and normals alike.
void orient(Mesh& m, vec3 up, vec3 forward) {
    const vec3 right = glm::cross(up, forward);
    for (Vertex& v : m.vertices) {
        const vec3 p = v.position, n = v.normal;
        v.position = right * p.x + up * p.y + forward * p.z;
        v.normal = right * n.x + up * n.y + forward * n.z;
    }
}

// The outline, counter-clockwise in XY, pushed out to z = -depth / 2 .. depth / 2: caps fanned
// from the origin (so the outline must be star-shaped about it) and flat sides.
Mesh extrude(const std::vector<vec2>& outline, float depth) {
    Mesh m;
    const float h = depth / 2;
    vec2 lo(1e9f), hi(-1e9f);
    for (vec2 p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
    const auto n = std::uint32_t(outline.size());
    for (float side : {1.0f, -1.0f}) {
        const auto centre = std::uint32_t(m.vertices.size());
        const vec3 normal(0, 0, side);
        m.vertices.push_back({{0, 0, side * h}, normal, (-lo) / (hi - lo)});
        for (vec2 p : outline)
            m.vertices.push_back({{p.x, p.y, side * h}, normal, (p - lo) / (hi - lo)});
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % n;
            if (side > 0)
                triangle(m, centre, a, b);
            else
                triangle(m, centre, b, a);
        }
    }
    float perimeter = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        perimeter += glm::length(outline[(i + 1) % n] - outline[i]);
    float along = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const vec2 a = outline[i], b = outline[(i + 1) % n];
        const vec2 out = glm::normalize(vec2(b.y - a.y, a.x - b.x));
        const vec3 normal(out, 0);
        const float u0 = along / perimeter;
        along += glm::length(b - a);
        const float u1 = along / perimeter;
        const auto base = std::uint32_t(m.vertices.size());
        m.vertices.push_back({{a, -h}, normal, {u0, 0}});
        m.vertices.push_back({{b, -h}, normal, {u1, 0}});
        m.vertices.push_back({{b, h}, normal, {u1, 1}});
        m.vertices.push_back({{a, h}, normal, {u0, 1}});
        triangle(m, base, base + 1, base + 2);
        triangle(m, base, base + 2, base + 3);
    }
    return m;
}

// Grid lines across one side of a rounded box from -half to half: the flat middle in one step,
// each round in `steps`, spaced by equal angles so the bands are even.
std::vector<float> box_lines(float half, float radius, int steps) {
    const float flat = half - radius;
    std::vector<float> out;
    for (int k = steps; k > 0; --k)
        out.push_back(-flat - radius * std::tan(kPi / 4 * float(k) / float(steps)));
    out.push_back(-flat);
    if (flat > 0) out.push_back(flat);
    for (int k = 1; k <= steps; ++k)
        out.push_back(flat + radius * std::tan(kPi / 4 * float(k) / float(steps)));
    return out;
}

}  // namespace

Mesh rounded_box(vec3 size, float radius, int steps) {
    const vec3 half = size / 2.0f;
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    if (radius == 0) steps = 0;
    const vec3 inner = half - radius;
    Mesh m;
    // Each face is a grid on the sharp box's face; a point is pulled onto the rounded surface
    // from the nearest point of the inner box, whose direction is also its normal.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f}) {
            // u and v axes chosen so that u x v points out of the face.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (side < 0) std::swap(u, v);
            const std::vector<float> us = box_lines(half[u], radius, steps);
            const std::vector<float> vs = box_lines(half[v], radius, steps);
            const auto base = std::uint32_t(m.vertices.size());
            for (float b : vs)
                for (float a : us) {
                    vec3 p;
                    p[axis] = side * half[axis];
                    p[u] = a;
                    p[v] = b;
                    const vec3 q = glm::clamp(p, -inner, inner);
                    vec3 n(0);
                    n[axis] = side;  // a sharp box's flat face has no direction of its own
                    if (radius > 0) n = glm::normalize(p - q);
                    m.vertices.push_back(
                        {q + n * radius, n, {(a + half[u]) / size[u], (b + half[v]) / size[v]}});
                }
            const auto w = std::uint32_t(us.size());
            for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
                for (std::uint32_t i = 0; i + 1 < w; ++i) {
                    const std::uint32_t a = base + j * w + i;
                    triangle(m, a, a + 1, a + w + 1);
                    triangle(m, a, a + w + 1, a + w);
                }
        }
    return m;
}

Mesh tapered_capsule(float bottom, float top, float length, int segments, int rings) {
    // The cone touches both spheres where their normal leans up by `tilt`.
    const float tilt = std::asin(std::clamp((bottom - top) / length, -0.99f, 0.99f));
    const float c = length / 2;
    // Rings shared out by how much of a full sphere each end shows.
    const int low = std::max(1, int(std::lround(float(rings) * (kPi / 2 + tilt) / kPi)));
    const int high = std::max(1, rings - low);
    Strip s = arc(0, -c, bottom, -kPi / 2, tilt, low);
    Strip up = arc(0, c, top, tilt, kPi / 2, high);
    s.insert(s.end(), up.begin(), up.end());
    s.front().r = s.back().r = 0;  // the poles exactly on the axis
    return lathe({s}, segments);
}

Mesh helmet(float dome, float brim, int segments, int rings) {
    const float r = 0.5f;
    Strip cap = arc(0, brim, dome, 0, kPi / 2, rings);
    cap.back().r = 0;
    return lathe(
        {flat({0, 0}, {r, 0}), flat({r, 0}, {r, brim}), flat({r, brim}, {dome, brim}), cap},
        segments);
}

Mesh coin(float thickness, float rim, int segments) {
    const float r = 0.5f, t = thickness / 2, inner = r - rim, face = t * 0.6f;
    // Lathed lying flat, bottom face first, then stood up facing +Z.
    Mesh m = lathe({flat({0, -face}, {inner, -face}), flat({inner, -face}, {inner, -t}),
                    flat({inner, -t}, {r, -t}), flat({r, -t}, {r, t}), flat({r, t}, {inner, t}),
                    flat({inner, t}, {inner, face}), flat({inner, face}, {0, face})},
                   segments);
    orient(m, {0, 0, -1}, {0, 1, 0});
    return m;
}

Mesh cross(float arm, float depth) {
    const float a = arm / 2, e = 0.5f;
    return extrude({{a, -a},
                    {e, -a},
                    {e, a},
                    {a, a},
                    {a, e},
                    {-a, e},
                    {-a, a},
                    {-e, a},
                    {-e, -a},
                    {-a, -a},
                    {-a, -e},
                    {a, -e}},
                   depth);
}

Mesh cone(int segments) {
    return lathe({flat({0, -0.5f}, {0.5f, -0.5f}), flat({0.5f, -0.5f}, {0, 0.5f})}, segments);
}

Mesh arrow(float shaft, float head, int segments) {
    const float s = shaft / 2, r = 0.5f, neck = 0.5f - head;
    return lathe({flat({0, -0.5f}, {s, -0.5f}), flat({s, -0.5f}, {s, neck}),
                  flat({s, neck}, {r, neck}), flat({r, neck}, {0, 0.5f})},
                 segments);
}

Mesh ring(float tube, int segments, int sides) {
    const float t = tube / 2, centre = 0.5f - t;
    // The tube's circle from its inner edge, under and around the outside and back: a closed
    // profile whose two ends meet, so the sweep has no poles.
    Strip s;
    for (int i = 0; i <= sides; ++i) {
        const float a = -kPi + 2 * kPi * float(i) / float(sides);
        s.push_back({centre + t * std::cos(a), t * std::sin(a), std::cos(a), std::sin(a)});
    }
    return lathe({s}, segments);
}

Mesh column(float top, int segments) {
    return lathe({flat({0.5f, -1}, {top / 2, 1})}, segments);
}

}  // namespace shapes
