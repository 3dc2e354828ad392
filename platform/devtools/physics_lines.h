#pragma once
// The physics drawn as lines in world space: every volume's shape in its layer's colour (triggers
// dashed, sleeping bodies dimmed), and the contacts and ray casts of the last frame.
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/physics_world.h"

namespace engine {
class World;
}

namespace devtools {

struct Line {
    engine::vec3 a, b;
    engine::vec4 color;
};

engine::vec4 layer_color(int layer);

struct PhysicsLineOptions {
    bool shapes = true, contacts = true, rays = true;
};

std::vector<Line> physics_lines(const engine::World& world, const engine::PhysicsWorld::Seen* seen,
                                const PhysicsLineOptions& o = {});

}  // namespace devtools
