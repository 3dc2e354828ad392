#pragma once
// Low-poly meshes made in code for the game's look: rounded crates, tapered limbs, helmets, coins,
// the medkit cross, cones and arrows, shock rings and beacon columns.
//
// Conventions, as the content format's primitives: +Y up, centred on the object's origin, and at
// default arguments each fits the unit box (-0.5 .. 0.5 on every axis) unless said otherwise, so
// an object's scale is its size in metres. Triangles wind counter-clockwise seen from outside and
// normals point out. Every mesh but the column is closed (each edge shared by two triangles, by
// position: hard edges and texture seams repeat a position with its own normal or UV).
//
// The vertex is laid out as the renderer's (position, normal, uv), so uploading is a copy.
#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace shapes {

struct Vertex {
    engine::vec3 position;
    engine::vec3 normal;
    engine::vec2 uv;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
};

// A box of `size` whose edges and corners are rounded by `radius` (clamped to half the smallest
// side), each quarter round in `steps` flat bands. UVs run 0..1 across each of the six faces.
Mesh rounded_box(engine::vec3 size = {1, 1, 1}, float radius = 0.1f, int steps = 2);

// A capsule along Y whose end spheres differ: radius `bottom` centred at y = -length / 2, `top`
// at +length / 2, joined by the cone touching both: a limb whose joint end is wider. At the
// defaults it is 1 across and fits the capsule primitive's 2 tall (-1 .. 0.85). The radii must
// differ by less than the length.
Mesh tapered_capsule(float bottom = 0.5f, float top = 0.35f, float length = 1.0f, int segments = 12,
                     int rings = 6);

// A helmet: a dome of radius `dome` on a brim of radius 0.5 and height `brim`, with a flat
// underside at y = 0, so it sits on a head where it is placed. 1 across, brim + dome tall.
Mesh helmet(float dome = 0.4f, float brim = 0.06f, int segments = 14, int rings = 4);

// A coin standing up, faces towards +Z and -Z, 1 across and `thickness` deep, with a raised rim
// of width `rim` around slightly recessed faces. It spins about Y.
Mesh coin(float thickness = 0.12f, float rim = 0.08f, int segments = 20);

// The medkit's plus sign facing +Z: arms `arm` wide spanning 1 x 1, `depth` thick.
Mesh cross(float arm = 0.34f, float depth = 0.2f);

// A cone pointing up: base 1 across at y = -0.5, tip at +0.5.
Mesh cone(int segments = 12);

// An arrow pointing up (+Y): a shaft `shaft` across and a head 1 across and `head` tall, 1 tall in
// all. Round, so it reads from any side.
Mesh arrow(float shaft = 0.36f, float head = 0.45f, int segments = 12);

// A flat torus lying in the XZ plane: 1 across outside, its tube `tube` thick (radius tube / 2).
// The shock ring of a blast, scaled out over its life.
Mesh ring(float tube = 0.1f, int segments = 24, int sides = 6);

// An open tube along Y, 2 tall as the cylinder primitive: 1 across at the bottom, `top` across at
// the top, no caps (drawn glowing, a cap would show as a disc). V runs 0 at the bottom to 1 at
// the top so a texture can fade it upwards. The finish beacon.
Mesh column(float top = 1.0f, int segments = 16);

}  // namespace shapes
