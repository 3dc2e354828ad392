#pragma once
// The 3D view of a world from its main camera: one directional light and ambient, the primitive
// meshes with material colour, emission and texture (with its offset), and 3D text. Objects that
// share a mesh and a texture are drawn in one instanced call; colours travel per instance.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/math.h"
#include "platform/desktop/meshes.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace desktop {

class Canvas;
class Textures;

struct RenderStats {
    int draw_calls = 0;  // instanced mesh draws plus flat batches (3D text)
    int batches = 0;     // (mesh, texture, blending) groups
    int instances = 0;   // objects drawn
};

class SceneRenderer {
public:
    ~SceneRenderer();
    bool init(std::string& error);  // needs a current GL context
    // Clears and draws into the bound framebuffer of `size` pixels.
    void draw(engine::World& world, glm::ivec2 size, Textures& textures, Canvas& canvas);
    const RenderStats& stats() const { return stats_; }

    // The light, as the direction its rays travel, and its colours.
    engine::vec3 light_direction = glm::normalize(engine::vec3(-0.35f, -1.0f, 0.45f));
    engine::vec3 light_color{0.8f, 0.8f, 0.78f};
    engine::vec3 ambient{0.38f, 0.4f, 0.45f};
    engine::vec4 clear_color{0.52f, 0.6f, 0.68f, 1};

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    const glm::mat4& world_matrix(const engine::GameObject& obj);

    GLuint program_ = 0, instances_ = 0;
    GLint u_vp_ = -1, u_light_dir_ = -1, u_light_color_ = -1, u_ambient_ = -1;
    std::array<Mesh, std::size_t(MeshKind::Count)> meshes_{};
    std::unordered_map<const engine::GameObject*, glm::mat4> matrices_;  // this frame's
    std::vector<float> data_;
    RenderStats stats_;
};

// The camera's view-projection for a framebuffer of `aspect` (width / height).
glm::mat4 camera_view_projection(const engine::GameObject& camera, float aspect);

}  // namespace desktop
