#pragma once
// The primitive meshes of the content format, made in code at the sizes common engines use:
// box 1 x 1 x 1; sphere 1 across; capsule 1 across and 2 tall, caps included; cylinder 1 across and
// 2 tall; plane 10 x 10 in x and z, facing +Y. All centred on the object's origin.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace desktop {

struct Vertex {
    engine::vec3 position;
    engine::vec3 normal;
    engine::vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
};

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Count };

// Box for a name the content format does not know.
MeshKind mesh_kind(std::string_view name);
MeshData make_mesh(MeshKind kind);

}  // namespace desktop
