/*
 * Draws a world by instancing. draw() sorts the visible objects into groups that one call can
 * draw, packs the floats of all their instances into one array, uploads it once, then walks the
 * same groups again and aims the vertex attributes at each one's slice. Texts go through the
 * Canvas afterwards. init() has to succeed before draw(), with the GL context current, since it
 * builds the program, the meshes and the instance buffer. The shader's attribute locations, the
 * packing order and the offsets in the draw loop describe one layout and must change together.
 */
#include "platform/desktop/scene_renderer.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/parts.h"
#include "engine/scene/world.h"
#include "platform/desktop/canvas.h"
#include "platform/desktop/gl_program.h"
#include "platform/desktop/textures.h"

namespace desktop {

using engine::vec3;
using engine::vec4;

namespace {

// A matrix attribute takes one location per column: i_model fills 3 to 6 and i_normal 7 to 9,
// which is why i_color starts at 10.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in mat3 i_normal;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec3 i_emission;
layout(location = 12) in vec2 i_offset;
uniform mat4 u_vp;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
void main() {
    gl_Position = u_vp * (i_model * vec4(a_pos, 1.0));
    v_normal = i_normal * a_normal;
    v_uv = a_uv + i_offset;
    v_color = i_color;
    v_emission = i_emission;
}
)";

// u_light_dir points the way the rays travel, hence the minus: light going straight down on an
// upward face gives a dot product of 1, while a face turned away is cut to 0 and keeps ambient and
// emission.
const char* kFragment = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
uniform sampler2D u_tex;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_light_dir), 0.0);
    vec4 base = texture(u_tex, v_uv) * v_color;
    o_color = vec4(base.rgb * (u_ambient + u_light_color * diffuse) + v_emission, base.a);
}
)";

// Floats per instance: model 16, normal matrix 9, colour 4, emission 3, texture offset 2.
constexpr int kStride = 34;

}  // namespace

// The view is the inverse of the camera's pose, built from position and rotation without scale. An
// object with no Camera part gets the defaults.
glm::mat4 camera_view_projection(const engine::GameObject& cam, float aspect) {
    engine::Camera defaults;
    const engine::Camera& c = cam.camera() ? *cam.camera() : defaults;
    // The engine is left-handed (+Z forward), as is this projection.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1), cam.position()) * glm::mat4_cast(cam.rotation());
    // Keeps the projection finite: near stays above 0 and far beyond near, so near 0.1 with far 0
    // becomes far 0.1001.
    const float near_plane = std::max(c.near_plane, 1e-4f);
    const float far_plane = std::max(c.far_plane, near_plane * 1.001f);
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(c.fov, 1.0f, 179.0f)),
                                                 std::max(aspect, 1e-3f), near_plane, far_plane);
    return proj * glm::inverse(pose);
}

// Zero marks a name that was not made, so without an init() no GL call happens here; after one,
// the context must still be current.
SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ebo) glDeleteBuffers(1, &m.ebo);
    }
    if (instances_) glDeleteBuffers(1, &instances_);
    if (program_) glDeleteProgram(program_);
}

bool SceneRenderer::init(std::string& error) {
    program_ = build_program(kVertex, kFragment, error);
    if (!program_) return false;
    u_vp_ = glGetUniformLocation(program_, "u_vp");
    u_light_dir_ = glGetUniformLocation(program_, "u_light_dir");
    u_light_color_ = glGetUniformLocation(program_, "u_light_color");
    u_ambient_ = glGetUniformLocation(program_, "u_ambient");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_tex"), 0);
    glGenBuffers(1, &instances_);
    for (int k = 0; k < int(MeshKind::Count); ++k) {
        const MeshData d = make_mesh(MeshKind(k));
        Mesh& m = meshes_[std::size_t(k)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        // The vertex array records the element buffer binding, so it is bound first; draw() then
        // binds the array without naming the element buffer again.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(Vertex)),
                     d.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(std::uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        const auto vs = GLsizei(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(Vertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(Vertex, uv));
        // Instance attributes advance once per object, not per vertex. Their pointers are left to
        // draw(), as the offsets change with each group.
        for (GLuint a = 3; a <= 12; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        m.count = GLsizei(d.indices.size());
    }
    glBindVertexArray(0);
    return true;
}

// Scales, rotates, then moves, and puts the parent's matrix in front: a child at x 1 under an
// unrotated parent at x 10 with scale 2 lands at x 12. Results are cached by object, so a shared
// parent is worked out once a frame. References stay good while the map grows, up to the clear in
// draw().
const glm::mat4& SceneRenderer::world_matrix(const engine::GameObject& obj) {
    if (auto it = matrices_.find(&obj); it != matrices_.end()) return it->second;
    glm::mat4 m = glm::translate(glm::mat4(1), obj.local_position()) *
                  glm::mat4_cast(obj.local_rotation()) *
                  glm::scale(glm::mat4(1), obj.local_scale());
    if (obj.parent()) m = world_matrix(*obj.parent()) * m;
    return matrices_.emplace(&obj, m).first->second;
}

void SceneRenderer::draw(engine::World& world, glm::ivec2 size, Textures& textures,
                         Canvas& canvas) {
    stats_ = {};
    // Objects may have moved since the last frame, and a freed object's address may now belong to
    // a new one.
    matrices_.clear();
    glViewport(0, 0, size.x, size.y);
    glClearColor(clear_color.x, clear_color.y, clear_color.z, clear_color.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    engine::GameObject* cam = world.main_camera();
    // The picture is already cleared, so a world without a camera shows the clear colour; the size
    // test also keeps the aspect from dividing by 0.
    if (!cam || size.x <= 0 || size.y <= 0) return;
    const glm::mat4 vp = camera_view_projection(*cam, float(size.x) / float(size.y));

    // Group by (blended, mesh, texture); opaque groups first so blended ones see their depth.
    using Key = std::tuple<bool, int, GLuint>;
    std::map<Key, std::vector<const engine::GameObject*>> groups;
    std::vector<const engine::GameObject*> texts;
    for (auto& o : world.objects()) {
        if (!o->active() || o->removed()) continue;
        // Alpha picks the path: 0 is not drawn, 0.5 goes to a blended group, 1 to an opaque one.
        if (const engine::Renderer* r = o->renderer(); r && r->visible && r->color.w > 0) {
            const GLuint tex = textures.get(r->texture, world.log());
            groups[{r->color.w < 1, int(mesh_kind(r->mesh)), tex}].push_back(o.get());
        }
        if (o->text3d() && !o->text3d()->text.empty()) texts.push_back(o.get());
    }

    data_.clear();
    for (auto& [key, objs] : groups) {
        for (const engine::GameObject* o : objs) {
            const engine::Renderer& r = *o->renderer();
            const glm::mat4& m = world_matrix(*o);
            // The inverse transpose keeps normals square to a surface under uneven scale:
            // stretching x by 2 halves a normal's x. The shader restores the length.
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
            const float* mp = glm::value_ptr(m);
            const float* np = glm::value_ptr(n);
            data_.insert(data_.end(), mp, mp + 16);
            data_.insert(data_.end(), np, np + 9);
            data_.insert(data_.end(),
                         {r.color.x, r.color.y, r.color.z, r.color.w, r.emission.x, r.emission.y,
                          r.emission.z, r.texture_offset.x, r.texture_offset.y});
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    if (!groups.empty()) {
        glUseProgram(program_);
        glUniformMatrix4fv(u_vp_, 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3fv(u_light_dir_, 1, glm::value_ptr(light_direction));
        glUniform3fv(u_light_color_, 1, glm::value_ptr(light_color));
        glUniform3fv(u_ambient_, 1, glm::value_ptr(ambient));
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data_.size() * sizeof(float)), data_.data(),
                     GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        std::size_t first = 0;
        for (auto& [key, objs] : groups) {
            const auto& [blended, mesh, tex] = key;
            const Mesh& m = meshes_[std::size_t(mesh)];
            glBindVertexArray(m.vao);
            const auto stride = GLsizei(kStride * sizeof(float));
            // Byte offset of a float in the group's first instance: with 3 instances before it,
            // float 16 is at (3 * 34 + 16) * 4 = 472. GL 3.3 has no draw call with a base
            // instance, so the pointers move instead.
            auto at = [&](int floats) {
                return (void*)((first * kStride + std::size_t(floats)) * sizeof(float));
            };
            for (int c = 0; c < 4; ++c)
                glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, stride, at(c * 4));
            for (int c = 0; c < 3; ++c)
                glVertexAttribPointer(GLuint(7 + c), 3, GL_FLOAT, GL_FALSE, stride, at(16 + c * 3));
            glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
            glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride, at(29));
            glVertexAttribPointer(12, 2, GL_FLOAT, GL_FALSE, stride, at(32));
            glBindTexture(GL_TEXTURE_2D, tex);
            // Blended surfaces still test depth but do not write it, so one does not hide another
            // drawn after it.
            if (blended) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(objs.size()));
            ++stats_.draw_calls;
            ++stats_.batches;
            stats_.instances += int(objs.size());
            first += objs.size();
        }
        // glClear obeys the depth mask, so leaving it off after a blended group would stop the
        // next frame's depth clear.
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    if (!texts.empty()) {
        // The Canvas's count may already hold other calls, so the difference is what this text
        // added.
        const int before = canvas.draw_calls();
        canvas.begin_world(vp);
        for (const engine::GameObject* o : texts) {
            const engine::Text3D& t = *o->text3d();
            canvas.text_world(t.text, world_matrix(*o), t.size, t.color);
        }
        canvas.flush();
        stats_.draw_calls += canvas.draw_calls() - before;
    }
}

}  // namespace desktop
