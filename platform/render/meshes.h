#pragma once
// The primitive meshes of the content format, made in code at the sizes common engines use:
// box 1 x 1 x 1; sphere 1 across; capsule 1 across and 2 tall, caps included; cylinder 1 across and
// 2 tall; plane 10 x 10 in x and z, facing +Y. All centred on the object's origin. Beside them the
// low-poly shapes of platform/shapes at their defaults (the limb spans the capsule's 2 tall, the
// column the cylinder's), so a part's scale is its size.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace render {

struct Vertex {
    engine::vec3 position;
    engine::vec3 normal;
    engine::vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
};

enum class MeshKind {
    Box,
    Sphere,
    Capsule,
    Cylinder,
    Plane,
    RoundedBox,
    Limb,
    Helmet,
    Coin,
    Cross,
    Cone,
    Arrow,
    Ring,
    Column,
    Count
};

// Box for a name the content format does not know.
MeshKind mesh_kind(std::string_view name);
// How finely round kinds are divided: fewer segments for things drawn small. Boxes and planes
// are the same in every detail.
enum class Detail { Full, Coarse, Tiny, Count };
MeshData make_mesh(MeshKind kind, Detail detail = Detail::Full);
bool is_round(MeshKind kind);
// Half the mesh's size along each of its axes, before the object's scale.
engine::vec3 mesh_half_extent(MeshKind kind);

}  // namespace render
