#include "platform/shapes/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace {

using engine::vec3;
using shapes::Mesh;

// Positions rounded to a grid well under any feature, so a seam's repeated vertices count as one.
using Key = std::tuple<long, long, long>;
Key key(vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// How often each directed edge (by position) is used. A closed mesh wound one way uses each
// edge once in each direction.
std::map<std::pair<Key, Key>, int> directed_edges(const Mesh& m) {
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (int i = 0; i < 3; ++i) {
            const vec3 a = m.vertices[m.indices[t + i]].position;
            const vec3 b = m.vertices[m.indices[t + (i + 1) % 3]].position;
            ++edges[{key(a), key(b)}];
        }
    return edges;
}

// Edges used once, in one direction only: a hole's rim, or a wrongly wound neighbour.
int open_edges(const Mesh& m) {
    const auto edges = directed_edges(m);
    int open = 0;
    for (const auto& [e, n] : edges) {
        EXPECT_EQ(n, 1) << "an edge used twice the same way";
        if (!edges.count({e.second, e.first})) ++open;
    }
    return open;
}

// Signed volume by the divergence theorem: positive when triangles wind outwards.
float volume(const Mesh& m) {
    double v = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                   c = m.vertices[m.indices[t + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return float(v);
}

struct Case {
    std::string name;
    std::function<Mesh()> make;
    vec3 lo, hi;  // the bounds the header promises; round ones are met to within their facets
    bool closed = true;
};

const Case kCases[] = {
    {"unit rounded box", [] { return shapes::rounded_box(); }, vec3(-0.5f), vec3(0.5f)},
    {"flat crate",
     [] {
         return shapes::rounded_box({2, 0.5f, 1}, 0.1f, 3);
     },
     {-1, -0.25f, -0.5f},
     {1, 0.25f, 0.5f}},
    {"sharp box",
     [] {
         return shapes::rounded_box({1, 1, 1}, 0, 4);
     },
     vec3(-0.5f), vec3(0.5f)},
    {"all round box",
     [] {
         return shapes::rounded_box({1, 1, 1}, 0.5f, 3);
     },
     vec3(-0.5f), vec3(0.5f)},
    {"radius past the half",
     [] {
         return shapes::rounded_box({1, 0.4f, 1}, 0.3f, 2);
     },
     {-0.5f, -0.2f, -0.5f},
     {0.5f, 0.2f, 0.5f}},
    {"tapered limb",
     [] { return shapes::tapered_capsule(); },
     {-0.5f, -1, -0.5f},
     {0.5f, 0.85f, 0.5f}},
    {"limb wider at the top",
     [] { return shapes::tapered_capsule(0.2f, 0.4f, 1.2f, 8, 5); },
     {-0.4f, -0.8f, -0.4f},
     {0.4f, 1.0f, 0.4f}},
    {"helmet", [] { return shapes::helmet(); }, {-0.5f, 0, -0.5f}, {0.5f, 0.46f, 0.5f}},
    {"coin", [] { return shapes::coin(); }, {-0.5f, -0.5f, -0.06f}, {0.5f, 0.5f, 0.06f}},
    {"cross", [] { return shapes::cross(); }, {-0.5f, -0.5f, -0.1f}, {0.5f, 0.5f, 0.1f}},
    {"cone", [] { return shapes::cone(); }, vec3(-0.5f), vec3(0.5f)},
    {"arrow", [] { return shapes::arrow(); }, vec3(-0.5f), vec3(0.5f)},
    {"ring", [] { return shapes::ring(0.1f, 24, 8); }, {-0.5f, -0.05f, -0.5f}, {0.5f, 0.05f, 0.5f}},
    {"column", [] { return shapes::column(0.6f); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, false},
};

TEST(LowPolyShapes, ClosedOutwardWithinTheirBoundsAndTheSameEachTime) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Mesh m = c.make();
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
            EXPECT_TRUE(v.uv.x >= -1e-5f && v.uv.x <= 1 + 1e-5f && v.uv.y >= -1e-5f &&
                        v.uv.y <= 1 + 1e-5f);
        }
        for (int i = 0; i < 3; ++i) {
            const float slack = 0.04f * (c.hi[i] - c.lo[i]);
            EXPECT_GE(lo[i], c.lo[i] - 1e-4f) << "axis " << i;
            EXPECT_LE(hi[i], c.hi[i] + 1e-4f) << "axis " << i;
            EXPECT_LT(lo[i], c.lo[i] + slack) << "axis " << i;
            EXPECT_GT(hi[i], c.hi[i] - slack) << "axis " << i;
        }
        // Each triangle faces the way its corners' normals say, so lighting and winding agree.
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            ASSERT_LT(m.indices[t + 2], m.vertices.size());
            const auto& a = m.vertices[m.indices[t]];
            const auto& b = m.vertices[m.indices[t + 1]];
            const auto& d = m.vertices[m.indices[t + 2]];
            const vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::length(face), 0) << "degenerate triangle " << t / 3;
            for (const auto* v : {&a, &b, &d})
                EXPECT_GT(glm::dot(face, v->normal), 0) << "triangle " << t / 3;
        }
        if (c.closed) {
            EXPECT_EQ(open_edges(m), 0);
            EXPECT_GT(volume(m), 0);
        }
        const Mesh again = c.make();
        ASSERT_EQ(again.vertices.size(), m.vertices.size());
        EXPECT_EQ(std::memcmp(again.vertices.data(), m.vertices.data(),
                              m.vertices.size() * sizeof(shapes::Vertex)),
                  0);
        EXPECT_EQ(again.indices, m.indices);
    }
}

TEST(LowPolyShapes, TheColumnIsOpenOnlyAtItsTwoEnds) {
    const Mesh m = shapes::column(1, 16);
    EXPECT_EQ(open_edges(m), 2 * 16);
    for (const auto& v : m.vertices) EXPECT_NEAR(std::abs(v.position.y), 1, 1e-6f);
    // Fading upwards needs V to follow the height.
    for (const auto& v : m.vertices) EXPECT_NEAR(v.uv.y, (v.position.y + 1) / 2, 1e-6f);
}

// Finely divided, the rounded box's volume is the sharp box's less what the rounds cut off: a
// radius applied twice or a round bulging past the faces would miss it.
TEST(LowPolyShapes, ARoundedBoxHoldsTheVolumeOfItsShape) {
    constexpr float kPi = 3.14159265f;
    for (const auto& [size, r] :
         {std::pair{vec3(1, 1, 1), 0.1f}, {vec3(2, 0.5f, 1), 0.2f}, {vec3(1, 1, 1), 0.5f}}) {
        SCOPED_TRACE(r);
        const vec3 in = size - 2 * r;
        const float exact = in.x * in.y * in.z + 2 * r * (in.x * in.y + in.y * in.z + in.x * in.z) +
                            kPi * r * r * (in.x + in.y + in.z) + 4.0f / 3 * kPi * r * r * r;
        EXPECT_NEAR(volume(shapes::rounded_box(size, r, 24)), exact, exact * 2e-3f);
    }
}

}  // namespace
