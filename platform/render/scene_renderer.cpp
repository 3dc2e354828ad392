/*
 * Draws a world's objects, effects and 3D texts through its main camera, with instanced meshes, a
 * shadow map and a sky. draw sorts what can be seen into groups that share blending, mesh slot and
 * texture, packs them into one float buffer, fills the shadow map from the casters found on the
 * way, then issues one instanced call per non-empty group. Groups hold pointers to matrices, which
 * must stay put until packing has copied them. Packing and drawing walk the groups in the same
 * order, which is how a draw finds its first instance. init must succeed before draw.
 */
#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/content/content.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "engine/store/options.h"
#include "platform/render/canvas.h"
#include "platform/render/gl_program.h"
#include "platform/render/scene_shaders.h"
#include "platform/render/textures.h"

namespace render {

using engine::vec2;
using engine::vec3;
using engine::vec4;

namespace {

using namespace shaders;

// Floats per instance: model 16, normal matrix 9, colour 4, emission 3, texture offset 2, rim 1.
constexpr int kStride = 35;

}  // namespace

// World to clip space: the inverse of the camera's pose, then the projection. An object without a
// camera component gets the default lens.
glm::mat4 camera_view_projection(const engine::GameObject& cam, float aspect) {
    engine::Camera defaults;
    const engine::Camera& c = cam.camera() ? *cam.camera() : defaults;
    // The engine is left-handed (+Z forward), as is this projection.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1), cam.position()) * glm::mat4_cast(cam.rotation());
    // A near plane of 0 or a far plane no farther than the near one would make the projection
    // divide by zero, so near is at least 0.0001 and far at least 0.1% beyond it.
    const float near_plane = std::max(c.near_plane, 1e-4f);
    const float far_plane = std::max(c.far_plane, near_plane * 1.001f);
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(c.fov, 1.0f, 179.0f)),
                                                 std::max(aspect, 1e-3f), near_plane, far_plane);
    return proj * glm::inverse(pose);
}

// Each handle is tested because init can return early with only some of them made. The GL context
// must still be current here.
SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ebo) glDeleteBuffers(1, &m.ebo);
    }
    if (instances_) glDeleteBuffers(1, &instances_);
    if (casters_buffer_) glDeleteBuffers(1, &casters_buffer_);
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
    if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
    for (GLuint p : {program_, depth_program_, sky_[0].id, sky_[1].id})
        if (p) glDeleteProgram(p);
}

bool SceneRenderer::init(std::string& error) {
    program_ = build_program(kVertex, kFragment, error);
    if (!program_) return false;
    depth_program_ = build_program(kDepthVertex, kDepthFragment, error);
    if (!depth_program_) return false;
    // Two sky programs from one source: index 1 is built with SUN defined, index 0 without, and
    // draw_sky picks one per frame. The version line has to come before the define, so both are
    // put in front of the source here.
    for (int sun = 0; sun < 2; ++sun) {
        const std::string frag =
            std::string("#version 330 core\n") + (sun ? "#define SUN\n" : "") + kSkyFragment;
        SkyProgram& p = sky_[std::size_t(sun)];
        p.id = build_program(kSkyVertex, frag.c_str(), error);
        if (!p.id) return false;
        p.inv_vp = glGetUniformLocation(p.id, "u_inv_vp");
        p.eye = glGetUniformLocation(p.id, "u_eye");
        p.top = glGetUniformLocation(p.id, "u_top");
        p.horizon = glGetUniformLocation(p.id, "u_horizon");
        p.sun_dir = glGetUniformLocation(p.id, "u_sun_dir");
    }
    auto at = [&](const char* name) { return glGetUniformLocation(program_, name); };
    u_vp_ = at("u_vp");
    u_light_tex_ = at("u_light_tex");
    u_light_dir_ = at("u_light_dir");
    u_light_color_ = at("u_light_color");
    u_ambient_ = at("u_ambient");
    u_fog_color_ = at("u_fog_color");
    u_fog_ = at("u_fog");
    u_tile_ = at("u_tile");
    u_extent_ = at("u_extent");
    u_shadow_on_ = at("u_shadow_on");
    u_eye_ = at("u_eye");
    u_beam_ = at("u_beam");
    u_ground_ = at("u_ground");
    // glUniform1i writes to the program in use, so this comes first. The sampler units stay with
    // the program and are set just once: 0 for the group's texture, 1 for the shadow map.
    glUseProgram(program_);
    glUniform1i(at("u_tex"), 0);
    glUniform1i(at("u_shadow"), 1);
    u_depth_light_vp_ = glGetUniformLocation(depth_program_, "u_light_vp");

    glGenVertexArrays(1, &sky_vao_);  // the sky's triangle comes from gl_VertexID alone

    // The shadow map: depth only, compared in the sampler.
    glGenTextures(1, &shadow_tex_);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size, shadow_size, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the result of a depth test instead of a depth, and the
    // linear filter can blend neighbouring results into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
    // There is no colour attachment; a draw or read buffer naming one would leave the framebuffer
    // incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // A failure here does not fail init: frame_view turns shadows off and the rest is drawn
    // without them.
    shadow_ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenBuffers(1, &instances_);
    glGenBuffers(1, &casters_buffer_);
    // A slot is detail * Count + kind, the same numbering slot_for returns; the two must change
    // together. The slots 0 to Count - 1 are thus each kind at detail 0, the next Count the same
    // kinds at detail 1.
    for (int slot = 0; slot < kSlots; ++slot) {
        const int kinds = int(MeshKind::Count);
        const MeshData d = make_mesh(MeshKind(slot % kinds), Detail(slot / kinds));
        Mesh& m = meshes_[std::size_t(slot)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(Vertex)),
                     d.vertices.data(), GL_STATIC_DRAW);
        // The vertex array records the index buffer binding, so this must happen while m.vao is
        // bound.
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
        // Attributes 3 to 12 advance once per instance, not per vertex. Their pointers are left
        // for the draws to set, because buffer and offset differ between the shadow pass and each
        // scene group.
        for (GLuint a = 3; a <= 12; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        m.count = GLsizei(d.indices.size());
    }
    glBindVertexArray(0);
    return true;
}

// Works out a matrix once per frame and remembers it: the parents are resolved first through the
// same cache, so siblings share their parent's work. draw clears the cache at its start, before
// anything may have moved. Items keep the address of the returned matrix until pack_instances, so
// entries must not move or be erased before then.
const glm::mat4& SceneRenderer::world_matrix(const engine::GameObject& obj) {
    if (auto it = matrices_.find(&obj); it != matrices_.end()) return it->second;
    glm::mat4 m = glm::translate(glm::mat4(1), obj.local_position()) *
                  glm::mat4_cast(obj.local_rotation()) *
                  glm::scale(glm::mat4(1), obj.local_scale());
    if (obj.parent()) m = world_matrix(*obj.parent()) * m;
    return matrices_.emplace(&obj, m).first->second;
}

// An orthographic view along the light over a square of 2 * reach a side. With a reach of 40 the
// focus lies 24 units ahead of the camera at height 0, the eye 80 units back towards the light,
// and depth runs from 0.1 to 160, which puts the focus about halfway.
glm::mat4 light_view_projection(const engine::GameObject& camera, vec3 light_direction,
                                float reach) {
    // Centred a little ahead of the camera on the ground, where the player looks.
    vec3 fwd = camera.rotation() * vec3(0, 0, 1);
    fwd.y = 0;
    // A camera looking straight up or down has nothing left after flattening, and normalizing that
    // would give NaN.
    if (glm::length(fwd) < 1e-3f) fwd = vec3(0, 0, 1);
    vec3 focus = camera.position() + glm::normalize(fwd) * (reach * 0.6f);
    focus.y = 0;
    const vec3 dir = glm::normalize(light_direction);
    // The up vector must not be parallel to the view direction, or lookAt has no sideways axis to
    // build; a nearly vertical light uses +Z instead.
    const vec3 up = std::fabs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    const vec3 eye = focus - dir * (reach * 2);
    return glm::orthoLH_NO(-reach, reach, -reach, reach, 0.1f, reach * 4) *
           glm::lookAtLH(eye, focus, up);
}

// Points the per-instance attributes of the bound vertex array at instance `first` of the buffer
// on GL_ARRAY_BUFFER, which must be instances_. Moving the pointers does the work of a base
// instance: for first = 10 the model matrix starts at byte 10 * 35 * 4 = 1400 and the normal
// matrix 64 bytes later. The offsets must match the order pack_instances writes.
void SceneRenderer::bind_instances(std::size_t first) {
    const auto stride = GLsizei(kStride * sizeof(float));
    auto at = [&](int floats) {
        return (void*)((first * kStride + std::size_t(floats)) * sizeof(float));
    };
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, stride, at(c * 4));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(GLuint(7 + c), 3, GL_FLOAT, GL_FALSE, stride, at(16 + c * 3));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride, at(29));
    // Three floats that belong to two values: the texture offset's two, then the rim.
    glVertexAttribPointer(12, 3, GL_FLOAT, GL_FALSE, stride, at(32));
}

void SceneRenderer::draw_sky(const glm::mat4& vp, vec3 eye, bool sun) {
    if (!sky) return;
    // Under GL_LESS a fragment at depth 1 would fail against a buffer cleared to 1; LEQUAL lets it
    // through where nothing was drawn. Depth writes are off so the sky hides nothing drawn later.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    const SkyProgram& p = sky_[sun ? 1 : 0];
    glUseProgram(p.id);
    // The inverse takes clip space back to the world, which lets the sky program turn screen
    // positions into directions.
    const glm::mat4 inv = glm::inverse(vp);
    glUniformMatrix4fv(p.inv_vp, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(p.eye, 1, glm::value_ptr(eye));
    glUniform3fv(p.top, 1, glm::value_ptr(sky_top));
    glUniform3fv(p.horizon, 1, glm::value_ptr(sky_horizon));
    glUniform3fv(p.sun_dir, 1, glm::value_ptr(light_direction));
    glBindVertexArray(sky_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Fills the shadow map from the matrices sort_objects left in casters_, one instanced draw per
// slot in use. It leaves the shadow framebuffer and viewport set; draw puts its own back.
void SceneRenderer::draw_shadow_map(const glm::mat4& light_vp) {
    caster_data_.clear();
    // Joined in slot order, the order the draw loop below counts `first` in.
    for (const auto& c : casters_) caster_data_.insert(caster_data_.end(), c.begin(), c.end());
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glViewport(0, 0, shadow_size, shadow_size);
    // Cleared even when nothing casts, or the previous frame's shadows would stay in the map.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (caster_data_.empty()) return;
    glUseProgram(depth_program_);
    glUniformMatrix4fv(u_depth_light_vp_, 1, GL_FALSE, glm::value_ptr(light_vp));
    // Pushes the stored depths a little away from the light, more on slopes, so lit surfaces do
    // not shadow themselves through rounding. It is turned off again after the loop to leave the
    // scene's depths alone.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glBindBuffer(GL_ARRAY_BUFFER, casters_buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(caster_data_.size() * sizeof(float)),
                 caster_data_.data(), GL_STREAM_DRAW);
    std::size_t first = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::size_t count = casters_[std::size_t(slot)].size() / 16;
        if (!count) continue;
        const Mesh& m = meshes_[std::size_t(slot)];
        glBindVertexArray(m.vao);
        // Only the model matrix: the depth pass reads nothing else per instance.
        for (GLuint a = 7; a <= 12; ++a) glDisableVertexAttribArray(a);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, GLsizei(16 * sizeof(float)),
                                  (void*)((first * 16 + std::size_t(c) * 4) * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, GLsizei(count));
        // The scene pass uses the same vertex arrays and needs these on. The matrix pointers
        // changed above need no repair, since bind_instances sets them anew for each group.
        for (GLuint a = 7; a <= 12; ++a) glEnableVertexAttribArray(a);
        ++stats_.draw_calls;
        ++stats_.shadow_batches;
        stats_.shadow_casters += int(count);
        first += count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

namespace {

// The mesh slot for a kind at a radius in pixels (or shadow texels): round meshes drawn small
// take a lesser detail.
int slot_for(MeshKind kind, float pixels) {
    // A sphere 20 pixels in radius is Full, at 10 Coarse and at 3 Tiny, while a mesh that is not
    // round stays Full at each size: fewer segments would save it nothing.
    const Detail d = !is_round(kind) || pixels >= 16 ? Detail::Full
                     : pixels >= 4                   ? Detail::Coarse
                                                     : Detail::Tiny;
    return int(d) * int(MeshKind::Count) + int(kind);
}

}  // namespace

// Gathers what the later steps need from the camera and light, so that culling, detail and shadows
// agree on one view. Both sides of size must be above 0; draw checks that first.
SceneRenderer::FrameView SceneRenderer::frame_view(const engine::GameObject& cam,
                                                   glm::ivec2 size) const {
    FrameView v;
    v.vp = camera_view_projection(cam, float(size.x) / float(size.y));
    v.eye = cam.position();
    v.ahead = cam.rotation() * vec3(0, 0, 1);
    engine::Camera lens_defaults;
    const engine::Camera& lens = cam.camera() ? *cam.camera() : lens_defaults;
    // Pixels across per world unit at one unit ahead, and shadow texels per world unit.
    v.pixels_per_unit =
        float(size.y) / (2 * std::tan(glm::radians(std::clamp(lens.fov, 1.0f, 179.0f)) / 2));
    // The orthographic light view has no perspective, so this holds at each distance: a 2048 map
    // with a reach of 40 gives 25.6 texels per unit.
    v.texels_per_unit = float(shadow_size) / (2 * shadow_reach);

    // The view's six planes, inward, to drop what lies wholly outside.
    const glm::mat4& vp = v.vp;
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Adding or
    // subtracting a matrix row and the w row turns each test into a plane that gives 0 or more on
    // the inner side.
    for (int i = 0; i < 3; ++i) {
        const vec4 row_i(vp[0][i], vp[1][i], vp[2][i], vp[3][i]);
        const vec4 row_w(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
        v.planes[std::size_t(i * 2)] = row_w + row_i;
        v.planes[std::size_t(i * 2 + 1)] = row_w - row_i;
    }
    // With normals of unit length the plane gives a distance in world units, which the culling
    // compares with a radius.
    for (vec4& p : v.planes) p /= glm::length(vec3(p));

    // The sun's glow reaches about 42 degrees from it (where it fades under one level of 255):
    // whether any of it can be on screen, from the angle to the view's corners.
    const float aspect = float(size.x) / float(size.y);
    const float half_fov = glm::radians(std::clamp(lens.fov, 1.0f, 179.0f)) / 2;
    // The angle from the view's centre to its corner. At 60 degrees and 16:9, tan 30 * sqrt(1 +
    // 3.16) = 1.18, or about 50 degrees, so the sun variant is used while the sun is within about
    // 92 degrees of the view direction.
    const float corner = std::atan(std::tan(half_fov) * std::sqrt(1 + aspect * aspect));
    const float to_sun =
        std::acos(std::clamp(glm::dot(-glm::normalize(light_direction), v.ahead), -1.0f, 1.0f));
    v.sun_near_view = to_sun < corner + glm::radians(42.0f);

    v.shadows = shadows && shadow_ok_;
    v.light_vp = light_view_projection(cam, light_direction, shadow_reach);
    return v;
}

// Must run before sort_effects and add_beacon_arrow: it empties the groups they add to and
// collects the beacons the arrow picks from. One pass over the world yields texts, beacons, shadow
// casters and visible items.
void SceneRenderer::sort_objects(engine::World& world, const FrameView& view, Textures& textures,
                                 std::vector<const engine::GameObject*>& texts) {
    // Only the lists are emptied. Groups from earlier frames stay with no items, which is why the
    // later loops skip empty ones.
    for (auto& [key, items] : groups_) items.clear();
    for (auto& c : casters_) c.clear();
    for (auto& o : world.objects()) {
        if (!o->active() || o->removed()) continue;
        // Taken before the renderer is looked at, so an object with a text and no mesh still shows
        // its text.
        if (o->text3d() && !o->text3d()->text.empty()) texts.push_back(o.get());
        const engine::Renderer* r = o->renderer();
        if (!r || !r->visible || r->color.w <= 0) continue;
        const MeshKind kind = mesh_kind(r->mesh);
        const glm::mat4& m = world_matrix(*o);
        vec4 color = r->color;
        vec3 emission = r->emission;
        const bool beacon = r->effect == "beacon";
        if (beacon) {
            // The light follows its parent's: dim while the parent shows red, full once green.
            const engine::Renderer* pr = o->parent() ? o->parent()->renderer() : nullptr;
            const float open =
                pr ? std::clamp(pr->emission.y - pr->emission.x * 0.5f, 0.0f, 1.0f) : 1.0f;
            // A parent emission of (1, 0, 0) gives open 0 and k 0.3; (0, 1, 0) gives 1 and 1.
            // Scaling the alpha before `blended` is worked out means a dimmed beacon counts as
            // blended even if its own colour is opaque.
            const float k = 0.3f + 0.7f * open;
            color.w *= k;
            emission *= k;
            beacons_.push_back(vec3(m[3] - m[1]));  // the column's foot
        }
        // The lengths of the matrix columns are the world scale along each axis, parents included.
        // A scale of (2, 2, 1) with half extents of 0.5 gives a bounding radius of |(1, 1, 0.5)| =
        // 1.5.
        const vec3 ext(glm::length(vec3(m[0])), glm::length(vec3(m[1])), glm::length(vec3(m[2])));
        const float radius = glm::length(ext * mesh_half_extent(kind));  // bounding sphere
        // The radius of the round outline, which is what sets how many segments it needs.
        const float outline = 0.5f * (kind == MeshKind::Sphere ? std::max({ext.x, ext.y, ext.z})
                                                               : std::max(ext.x, ext.z));
        const vec3 centre(m[3]);
        const bool blended = color.w < 1;
        // Flat slabs (ground, roads, floors) and planes only receive: they would fill the whole
        // shadow map and shade nothing.
        const bool flat = kind == MeshKind::Plane || ext.y * 10 < std::max(ext.x, ext.z);

        // Decided before the view test below, because an object outside the view can still throw
        // its shadow into it.
        if (view.shadows && !blended && !flat) {
            const vec4 c = view.light_vp * vec4(centre, 1);
            // One unit is 1 / shadow_reach across the light's clip space, so the margin keeps
            // objects whose centre is outside but whose sphere reaches in: radius 4 at a reach of
            // 40 allows 1.1.
            const float margin = 1 + radius / shadow_reach;
            if (std::fabs(c.x) <= margin && std::fabs(c.y) <= margin && std::fabs(c.z) <= margin) {
                const float* mp = glm::value_ptr(m);
                auto& slot = casters_[std::size_t(slot_for(kind, outline * view.texels_per_unit))];
                slot.insert(slot.end(), mp, mp + 16);
            }
        }

        bool outside = false;
        for (const vec4& p : view.planes)
            outside = outside || glm::dot(vec3(p), centre) + p.w < -radius;
        if (outside) {
            ++stats_.culled;
            continue;
        }
        // Distance along the view direction, not from the eye, since that is what perspective
        // divides by. At 623 pixels per unit an outline of 0.5 is 31 pixels at depth 10 and gets
        // full detail, but 6 at depth 50 and gets the coarse one.
        const float depth = glm::dot(centre - view.eye, view.ahead);
        // Near or around the eye, drawn in full.
        const float pixels = depth > radius ? outline * view.pixels_per_unit / depth : 1e9f;
        const GLuint tex = textures.get(r->texture, world.log());
        // The key's order is the draw order, false before true: overlay last, blended after
        // opaque, and flat receivers after the other opaque meshes, so depth can spare the ground
        // hidden behind them. Slot and texture then keep equal draws together.
        groups_[{false, blended, flat && !blended, slot_for(kind, pixels), tex}].push_back(
            {&m, depth, color, emission, r->texture_offset, beacon ? -1.0f : r->rim});
    }
}

void SceneRenderer::sort_effects(engine::World& world, const FrameView& view, Textures& textures) {
    for (const EffectInstance& e : effects_.instances()) {
        const vec3 centre(e.model[3]);
        // The sum of the column lengths is a generous sphere: it holds any mesh whose coordinates
        // stay within -1..1 on each axis.
        const float radius = glm::length(vec3(e.model[0])) + glm::length(vec3(e.model[1])) +
                             glm::length(vec3(e.model[2]));
        bool outside = false;
        for (const vec4& p : view.planes)
            outside = outside || glm::dot(vec3(p), centre) + p.w < -radius;
        if (outside) continue;
        const float depth = glm::dot(centre - view.eye, view.ahead);
        const bool blended = e.color.w < 1;
        const GLuint tex = textures.get(e.texture, world.log());
        // A pixel size of 4 gives round effects the coarse mesh at any distance. Effects are not
        // added to the casters, so they throw no shadow.
        groups_[{false, blended, false, slot_for(e.kind, 4), tex}].push_back(
            {&e.model, depth, e.color, e.emission, vec2(0), 0});
        ++stats_.particles;
    }
}

// Adds an arrow at the screen's edge that points to the nearest beacon when that one is out of
// view. The arrow is placed in the world just ahead of the camera, so it goes through the same
// groups and program as the scene.
void SceneRenderer::add_beacon_arrow(const engine::GameObject& cam, const FrameView& view,
                                     glm::ivec2 size) {
    if (beacons_.empty()) return;
    // The nearest beacon: its light's foot and a little above, so a beacon standing just
    // below the view's edge still counts as seen.
    vec3 target = beacons_[0];
    for (const vec3& b : beacons_)
        if (glm::length(b - view.eye) < glm::length(target - view.eye)) target = b;
    const vec4 c = view.vp * vec4(target + vec3(0, 1.5f, 0), 1);
    // Clip x and y keep the side of the view the point lies on, ahead or behind.
    vec2 d = c.w > 1e-4f ? vec2(c) / c.w : vec2(c);
    // Behind the camera w is negative and dividing by it would mirror the point: clip x = 3 with w
    // = -5 would give -0.6, the left side, for a beacon on the right. Such points keep their
    // undivided x and y and never count as on screen.
    if (c.w > 1e-4f && std::fabs(d.x) < 1 && std::fabs(d.y) < 1) return;
    // A beacon straight behind has no side to point to, and the division below would be by zero;
    // the arrow then points down.
    if (glm::length(d) < 1e-4f) d = vec2(0, -1);
    // Onto the edge of a box a little inside the screen.
    const vec2 inset(0.86f, 0.8f);
    // The larger ratio is the edge that is met first: (2, 0.4) is divided by 2 / 0.86 and becomes
    // (0.86, 0.17).
    d = d / std::max(std::fabs(d.x) / inset.x, std::fabs(d.y) / inset.y);
    engine::Camera defaults;
    const engine::Camera& lens = cam.camera() ? *cam.camera() : defaults;
    const float tan_half = std::tan(glm::radians(std::clamp(lens.fov, 1.0f, 179.0f)) / 2);
    const float aspect = float(size.x) / float(size.y);
    // Well beyond the near plane, or the arrow would be clipped. Its size is scaled by the same
    // distance, so it looks equally large whatever the lens.
    const float dist = std::max(lens.near_plane * 4, 1.0f);
    const glm::quat rot = cam.rotation();
    // Undoes the projection: at this distance half the view's height is tan_half * dist, and half
    // its width that times the aspect.
    const vec3 at =
        cam.position() + rot * vec3(d.x * tan_half * aspect * dist, d.y * tan_half * dist, dist);
    const vec3 up = rot * glm::normalize(vec3(d.x * aspect, d.y, 0));
    const vec3 fwd = rot * vec3(0, 0, 1);
    const vec3 side = glm::cross(up, fwd);
    const float len = 0.14f * 2 * tan_half * dist;  // 14% of the screen's height
    for (int i = 0; i < 2; ++i) {
        // The outline: a larger ink arrow just behind the teal one.
        const float s = i == 0 ? len * 1.22f : len;
        const vec3 p = at + fwd * (i == 0 ? dist * 0.02f : 0.0f) - up * (i == 0 ? len * 0.04f : 0);
        arrow_[std::size_t(i)] = glm::mat4(vec4(side * s * 0.6f, 0), vec4(up * s, 0),
                                           vec4(fwd * s * 0.3f, 0), vec4(p, 1));
    }
    const GLuint white = 0;  // replaced by the white texture when drawn
    // The depths 1 and 2 are not distances: the near-to-far sort in pack_instances uses them to
    // keep the ink arrow before the teal one. The matrices live in arrow_ because items hold only
    // pointers.
    groups_[{true, false, false, slot_for(MeshKind::Arrow, 100), white}].push_back(
        {&arrow_[0], 1, vec4(0.086f, 0.102f, 0.122f, 1), vec3(0), vec2(0), 0});
    groups_[{true, false, false, slot_for(MeshKind::Arrow, 100), white}].push_back(
        {&arrow_[1], 2, vec4(0.25f, 0.88f, 0.75f, 1), vec3(0.12f, 0.6f, 0.5f), vec2(0), 0});
    stats_.beacon_arrow = true;
}

// Copies each group's items, in group order, into data_ as runs of kStride floats. Returns false
// when there is nothing to upload. Blended groups keep the order they were filled in.
bool SceneRenderer::pack_instances() {
    data_.clear();
    bool any = false;
    for (auto& [key, items] : groups_) {
        if (items.empty()) continue;
        any = true;
        // Opaque groups near to far, so depth spares the shading of what lies behind.
        if (!std::get<1>(key))
            std::sort(items.begin(), items.end(),
                      [](const Item& a, const Item& b) { return a.depth < b.depth; });
        for (const Item& it : items) {
            const glm::mat4& m = *it.model;
            // The inverse transpose keeps normals square to their surface under uneven scale.
            // Stretched by 2 in x, a 45 degree face with normal (1, 1) runs along (2, -1); this
            // gives (0.5, 1), still at right angles, where the model matrix would give (2, 1).
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
            const float* mp = glm::value_ptr(m);
            const float* np = glm::value_ptr(n);
            data_.insert(data_.end(), mp, mp + 16);
            data_.insert(data_.end(), np, np + 9);
            // Ten floats after the 16 and 9 above make 35, which must equal kStride.
            data_.insert(data_.end(),
                         {it.color.x, it.color.y, it.color.z, it.color.w, it.emission.x,
                          it.emission.y, it.emission.z, it.offset.x, it.offset.y, it.rim});
        }
    }
    return any;
}

// Uploads the packed instances and sets the uniforms that hold for the whole frame. It leaves
// instances_ on GL_ARRAY_BUFFER for bind_instances, so it has to come after the shadow pass, which
// binds its own buffer there.
void SceneRenderer::use_scene_program(const FrameView& view) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data_.size() * sizeof(float)), data_.data(),
                 GL_STREAM_DRAW);
    glUseProgram(program_);
    glUniformMatrix4fv(u_vp_, 1, GL_FALSE, glm::value_ptr(view.vp));
    // From the light's clip space (-1..1) to the shadow map's texture space (0..1).
    const glm::mat4 to_texture =
        glm::scale(glm::translate(glm::mat4(1), vec3(0.5f)), vec3(0.5f)) * view.light_vp;
    glUniformMatrix4fv(u_light_tex_, 1, GL_FALSE, glm::value_ptr(to_texture));
    glUniform3fv(u_light_dir_, 1, glm::value_ptr(light_direction));
    glUniform3fv(u_light_color_, 1, glm::value_ptr(light_color));
    glUniform3fv(u_ambient_, 1, glm::value_ptr(ambient));
    glUniform3fv(u_ground_, 1, glm::value_ptr(ground_bounce));
    glUniform3fv(u_eye_, 1, glm::value_ptr(view.eye));
    glUniform3fv(u_fog_color_, 1, glm::value_ptr(sky_horizon));
    // The ramp from 0 at fog_start to 1 at fog_end, as scale and offset of the view depth.
    const float fog_span = std::max(fog_end - fog_start, 1.0f);
    // A start of 40 and an end of 120 give a scale of 1/80 and an offset of -0.5, so depth 80 is
    // half fogged. With fog off the result is -1 at each depth, below the start of the ramp.
    const vec2 fog_ramp = fog ? vec2(1 / fog_span, -fog_start / fog_span) : vec2(0, -1);
    glUniform2fv(u_fog_, 1, glm::value_ptr(fog_ramp));
    glUniform1f(u_shadow_on_, view.shadows ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    // Back to unit 0, where draw_groups binds the group textures; otherwise they would replace the
    // shadow map.
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::draw_groups(const FrameView& view, Textures& textures) {
    std::size_t first = 0;
    bool sky_drawn = false;
    GLuint bound_tex = 0;
    int blend_state = -1;  // unknown, off, on
    bool over_all = false;
    for (auto& [key, items] : groups_) {
        if (items.empty()) continue;
        const auto& [over, blended, receiver, slot, tex_key] = key;
        const GLuint tex = tex_key ? tex_key : textures.white();
        if (over && !over_all) {
            // The edge arrow: over whatever the scene put nearer the camera.
            over_all = true;
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        if ((blended || over) && !sky_drawn) {
            // After the opaque groups, so depth spares the pixels they cover.
            sky_drawn = true;
            draw_sky(view.vp, view.eye, view.sun_near_view);
            // draw_sky leaves its own program in use, and the uniforms set below belong to this
            // one.
            glUseProgram(program_);
        }
        const MeshKind kind = MeshKind(slot % int(MeshKind::Count));
        const Mesh& m = meshes_[std::size_t(slot)];
        glBindVertexArray(m.vao);
        bind_instances(first);
        if (tex != bound_tex) glBindTexture(GL_TEXTURE_2D, tex);
        bound_tex = tex;
        const bool tiles = kind == MeshKind::Box || kind == MeshKind::Plane;
        glUniform1f(u_tile_, tiles && tex != textures.white() ? texture_tile : 0.0f);
        glUniform1f(u_extent_, kind == MeshKind::Plane ? 10.0f : 1.0f);
        glUniform1f(u_beam_, kind == MeshKind::Column ? 1.0f : 0.0f);
        // Starting from -1, the first group sets the state whatever was left before; after that GL
        // is called only on a change.
        if (int(blended) != blend_state) {
            blend_state = int(blended);
            if (blended) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // Blended surfaces are tested against depth but do not write it, so one does not
                // cut out another drawn after it.
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr,
                                GLsizei(items.size()));
        ++stats_.draw_calls;
        ++stats_.batches;
        stats_.instances += int(items.size());
        // Has to advance exactly as pack_instances wrote, item for item, or later groups would
        // read other groups' instances.
        first += items.size();
    }
    // Restored before the sky and for the next frame, whose depth clear would be ignored with
    // writes off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (!sky_drawn) draw_sky(view.vp, view.eye, view.sun_near_view);
    glBindVertexArray(0);
}

// Draws the texts after the groups and sky, translated when the world has strings and as written
// otherwise. The canvas keeps a running count of draw calls, so only the difference is added to
// the stats.
void SceneRenderer::draw_texts(const std::vector<const engine::GameObject*>& texts,
                               const glm::mat4& vp, Canvas& canvas) {
    if (texts.empty()) return;
    const int before = canvas.draw_calls();
    canvas.begin_world(vp);
    for (const engine::GameObject* o : texts) {
        const engine::Text3D& t = *o->text3d();
        canvas.text_world(strings_ ? strings_->show(t.text, language_) : t.text, world_matrix(*o),
                          t.size, t.color);
    }
    canvas.flush();
    stats_.draw_calls += canvas.draw_calls() - before;
}

// One frame, into whatever framebuffer is bound on entry. The CPU side comes first, sorting and
// packing, then the shadow map, the scene and the texts. Without a camera or with an empty size
// the target is only cleared.
void SceneRenderer::draw(engine::World& world, glm::ivec2 size, Textures& textures,
                         Canvas& canvas) {
    stats_ = {};
    matrices_.clear();
    GLint target_fb = 0;  // the shadow pass borrows the framebuffer binding and gives it back
    // The caller may have bound an offscreen target, so the shadow pass cannot simply go back to
    // framebuffer 0.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target_fb);
    glViewport(0, 0, size.x, size.y);
    glClearColor(clear_color.x, clear_color.y, clear_color.z, clear_color.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    engine::GameObject* cam = world.main_camera();
    if (!cam || size.x <= 0 || size.y <= 0) return;
    // The player's settings: no shadow map when turned off, 3D texts in their language.
    const engine::options::Applied& opts = world.options();
    strings_ = world.content() ? &world.content()->strings() : nullptr;
    language_ = opts.language;
    FrameView view = frame_view(*cam, size);
    view.shadows = view.shadows && opts.shadows;
    std::vector<const engine::GameObject*> texts;
    beacons_.clear();
    sort_objects(world, view, textures, texts);
    // Brings the effects up to date before sort_effects takes pointers to their matrices; they
    // must not be updated again until pack_instances has run.
    effects_.update(world, view.eye);
    sort_effects(world, view, textures);
    add_beacon_arrow(*cam, view, size);
    const bool any = pack_instances();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    if (view.shadows) {
        draw_shadow_map(view.light_vp);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target_fb));
        glViewport(0, 0, size.x, size.y);
    }
    // With nothing packed the scene program is not needed: draw_groups then skips its loop body
    // and draws just the sky.
    if (any) use_scene_program(view);
    draw_groups(view, textures);
    draw_texts(texts, view.vp, canvas);
}

}  // namespace render
