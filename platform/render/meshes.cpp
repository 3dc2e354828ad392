/*
 * Generates vertex and index lists for each mesh kind. Names from content become a MeshKind
 * through mesh_kind, and make_mesh turns the kind and a detail level into geometry, either with
 * the builders here or by converting a mesh from platform/shapes. mesh_half_extent and is_round
 * describe that geometry without building it, so they have to change together with make_mesh.
 */
#include "platform/render/meshes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/shapes/shapes.h"

namespace render {

using engine::vec2;
using engine::vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

// Segments around and rings pole to pole (even, so a capsule's equator has a row).
struct Rows {
    int segments, rings;
};
// Each lesser form is for things small enough on screen that its outline strays from the full
// one's by under a pixel.
constexpr Rows kRows[] = {{20, 12}, {10, 6}, {6, 4}};

// The corners go around the face in order; the two triangles share the diagonal from a to c.
// Vertices are not shared between quads, so each face keeps its own flat normal and a full 0 to 1
// texture square.
void quad(MeshData& m, vec3 a, vec3 b, vec3 c, vec3 d, vec3 n) {
    const auto base = std::uint32_t(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
    quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    return m;
}

// A sphere of radius r whose upper and lower halves are moved apart by `stretch` (a capsule).
MeshData round(float r, float stretch, Rows d) {
    const int segments = d.segments, rings = d.rings;
    MeshData m;
    // Rows pole to pole as (latitude step, half of the stretch down or up); a capsule repeats the
    // equator so that its straight band gets a row at each end.
    std::vector<std::pair<int, float>> rows;
    // For a capsule with 12 rings, step 6 is pushed twice, with -0.5 and then 0.5, giving 14 rows
    // instead of a sphere's 13. With odd rings no step would meet the equator, and the straight
    // band would slant.
    for (int i = 0; i <= rings; ++i) {
        if (stretch > 0 && i * 2 == rings) rows.push_back({i, -0.5f});
        rows.push_back({i, i * 2 < rings ? -0.5f : 0.5f});
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto [i, off] = rows[row];
        const float lat = kPi * (float(i) / rings - 0.5f);  // -pi/2 .. pi/2
        // For a capsule of radius 0.5 and stretch 1, the poles land at -0.5 - 0.5 = -1 and 0.5 +
        // 0.5 = 1, so it is 2 tall. A sphere's stretch of 0 cancels the offset.
        const float y = std::sin(lat) * r + off * stretch;
        const float ring = std::cos(lat) * r;
        // One vertex more than there are segments: the last repeats the first position with u at
        // 1, so the texture does not run backwards across the seam.
        for (int j = 0; j <= segments; ++j) {
            const float lon = 2 * kPi * float(j) / segments;
            // The normal ignores the stretch, so both equator rows point straight outwards and the
            // band between them shades like a cylinder.
            const vec3 n(std::cos(lat) * std::sin(lon), std::sin(lat),
                         std::cos(lat) * std::cos(lon));
            m.vertices.push_back({{ring * std::sin(lon), y, ring * std::cos(lon)},
                                  n,
                                  {float(j) / segments, float(row) / float(rows.size() - 1)}});
        }
    }
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            // A row holds segments + 1 vertices, so b is the vertex right above a. With 20
            // segments, row 2 starts at 42 and row 3 at 63.
            const auto a = std::uint32_t(i * (segments + 1) + std::size_t(j));
            const auto b = a + segments + 1;
            for (std::uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(k);
        }
    return m;
}

// Uses only the segment count, as the side is straight and needs no rings between its ends.
MeshData cylinder(Rows d) {
    const int segments = d.segments;
    MeshData m;
    // h is half the height: the side runs from -1 to 1.
    const float r = 0.5f, h = 1.0f;
    for (int j = 0; j <= segments; ++j) {
        const float lon = 2 * kPi * float(j) / segments;
        const vec3 n(std::sin(lon), 0, std::cos(lon));
        const float u = float(j) / segments;
        m.vertices.push_back({{n.x * r, -h, n.z * r}, n, {u, 0}});
        m.vertices.push_back({{n.x * r, h, n.z * r}, n, {u, 1}});
    }
    for (int j = 0; j < segments; ++j) {
        // Side vertices come in pairs, the bottom one even and the top one odd, so a + 2 and a + 3
        // are the next pair around.
        const auto a = std::uint32_t(j * 2);
        for (std::uint32_t k : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) m.indices.push_back(k);
    }
    // The caps get vertices of their own because their normals point along y, while the side's
    // point outwards at the same rim.
    for (float side : {-1.0f, 1.0f}) {
        const auto centre = std::uint32_t(m.vertices.size());
        const vec3 n(0, side, 0);
        m.vertices.push_back({{0, side * h, 0}, n, {0.5f, 0.5f}});
        for (int j = 0; j <= segments; ++j) {
            const float lon = 2 * kPi * float(j) / segments;
            const vec2 p(std::sin(lon), std::cos(lon));
            // Maps the rim from -1 .. 1 to 0 .. 1, so a cap shows the circle inscribed in the
            // texture.
            m.vertices.push_back({{p.x * r, side * h, p.y * r}, n, p * 0.5f + 0.5f});
        }
        for (int j = 0; j < segments; ++j) {
            // The rim begins right after the centre vertex, hence the + 1; its repeated last
            // vertex lets a + 1 close the fan without wrapping.
            const auto a = centre + 1 + std::uint32_t(j);
            for (std::uint32_t k : {centre, a, a + 1}) m.indices.push_back(k);
        }
    }
    return m;
}

// A single quad, so the texture covers the whole 10 x 10 once.
MeshData plane() {
    MeshData m;
    const float h = 5;
    quad(m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
    return m;
}

// Takes the mesh by value so that its index list can be moved out; vertices are copied field by
// field into this renderer's own type.
MeshData from_shape(shapes::Mesh s) {
    MeshData m;
    m.vertices.reserve(s.vertices.size());
    for (const shapes::Vertex& v : s.vertices) m.vertices.push_back({v.position, v.normal, v.uv});
    m.indices = std::move(s.indices);
    return m;
}

}  // namespace

// Matching is exact and case-sensitive, and "box" itself is answered by the fallback.
MeshKind mesh_kind(std::string_view name) {
    if (name == "sphere") return MeshKind::Sphere;
    if (name == "capsule") return MeshKind::Capsule;
    if (name == "cylinder") return MeshKind::Cylinder;
    if (name == "plane") return MeshKind::Plane;
    static constexpr std::pair<std::string_view, MeshKind> kShapes[] = {
        {"rounded_box", MeshKind::RoundedBox},
        {"limb", MeshKind::Limb},
        {"helmet", MeshKind::Helmet},
        {"coin", MeshKind::Coin},
        {"cross", MeshKind::Cross},
        {"cone", MeshKind::Cone},
        {"arrow", MeshKind::Arrow},
        {"ring", MeshKind::Ring},
        {"column", MeshKind::Column}};
    for (const auto& [n, k] : kShapes)
        if (name == n) return k;
    return MeshKind::Box;
}

// Must agree with the sizes make_mesh builds: the coin's 0.06, for one, is half the 0.12 passed to
// shapes::coin. The plane has no thickness, so its y is 0.
vec3 mesh_half_extent(MeshKind kind) {
    switch (kind) {
        case MeshKind::Capsule:
        case MeshKind::Cylinder:
        case MeshKind::Limb:
        case MeshKind::Column:
            return {0.5f, 1, 0.5f};
        case MeshKind::Plane:
            return {5, 0, 5};
        case MeshKind::Coin:
            return {0.5f, 0.5f, 0.06f};
        case MeshKind::Cross:
            return {0.5f, 0.5f, 0.1f};
        case MeshKind::Ring:
            return {0.5f, 0.05f, 0.5f};
        default:
            return {0.5f, 0.5f, 0.5f};
    }
}

// True for exactly the kinds whose mesh make_mesh varies with detail. A helmet, cone, cross, arrow
// or ring comes out the same at each level, although some of them look round.
bool is_round(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Capsule || kind == MeshKind::Cylinder ||
           kind == MeshKind::Limb || kind == MeshKind::Coin || kind == MeshKind::Column ||
           kind == MeshKind::RoundedBox;
}

MeshData make_mesh(MeshKind kind, Detail detail) {
    // Detail's order is the order of kRows. Detail::Count is not a level and would index past the
    // table.
    const Rows d = kRows[int(detail)];
    switch (kind) {
        case MeshKind::Sphere:
            return round(0.5f, 0, d);
        case MeshKind::Capsule:
            return round(0.5f, 1.0f, d);
        case MeshKind::Cylinder:
            return cylinder(d);
        case MeshKind::Plane:
            return plane();
        // The shapes' own detail is already low; drawn small, the round ones halve it.
        case MeshKind::RoundedBox:
            // Small on screen, the bevel is under a pixel: one band, then none.
            if (detail == Detail::Tiny) return box();
            return from_shape(shapes::rounded_box({1, 1, 1}, 0.1f, detail == Detail::Full ? 2 : 1));
        case MeshKind::Limb:
            // From full to tiny this gives 12, 6 and 3 segments with 6, 3 and 2 rings.
            return from_shape(shapes::tapered_capsule(0.5f, 0.35f, 1.0f, d.segments * 3 / 5,
                                                      std::max(2, d.rings / 2)));
        case MeshKind::Helmet:
            return from_shape(shapes::helmet());
        case MeshKind::Coin:
            return from_shape(shapes::coin(0.12f, 0.08f, d.segments));
        case MeshKind::Cross:
            return from_shape(shapes::cross());
        case MeshKind::Cone:
            return from_shape(shapes::cone());
        case MeshKind::Arrow:
            return from_shape(shapes::arrow());
        case MeshKind::Ring:
            return from_shape(shapes::ring());
        case MeshKind::Column:
            // Gives 16, 8 and 6 segments: at the lowest level 6 * 4 / 5 is 4, which the minimum
            // raises to 6.
            return from_shape(shapes::column(1.0f, std::max(6, d.segments * 4 / 5)));
        default:
            return box();
    }
}

}  // namespace render
