#pragma once
// The 3D view of a world from its main camera: a sky gradient, one directional light with a
// shadow map and ambient, distance fog, the primitive meshes with material colour, emission and
// texture (with its offset; repeated by size on boxes and planes), and 3D text. Objects that
// share a mesh and a texture are drawn in one instanced call; colours travel per instance.
// Cheap for a software rasteriser too: what lies outside the view is left out, opaque objects go
// near to far with the ground last and the sky after them, round meshes drawn small take fewer
// segments, and fog and the shadow lookup are set up per vertex.
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/base/math.h"
#include "platform/render/effects.h"
#include "platform/render/meshes.h"

namespace engine {
class GameObject;
class Strings;
class World;
}  // namespace engine

namespace render {

class Canvas;
class Textures;

struct RenderStats {
    int draw_calls = 0;         // instanced mesh draws plus flat batches (3D text)
    int batches = 0;            // (mesh, texture, blending) groups
    int instances = 0;          // objects drawn
    int culled = 0;             // objects outside the view, left out
    int shadow_batches = 0;     // groups drawn into the shadow map
    int shadow_casters = 0;     // objects drawn into it
    int particles = 0;          // effect particles drawn
    bool beacon_arrow = false;  // a beacon lies off screen and the edge arrow points to it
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
    engine::vec3 light_color{0.86f, 0.81f, 0.74f};  // warm key
    // The fill from the sky on faces turned up and the bounce from the ground on faces turned
    // down, so shadow sides are never black.
    engine::vec3 ambient{0.42f, 0.46f, 0.52f};
    engine::vec3 ground_bounce{0.3f, 0.27f, 0.24f};
    engine::vec4 clear_color{0.52f, 0.6f, 0.68f, 1};
    // The sky from the horizon (also the fog's colour) to straight up.
    bool sky = true;
    engine::vec3 sky_horizon{0.72f, 0.76f, 0.78f};
    engine::vec3 sky_top{0.3f, 0.45f, 0.7f};
    bool fog = true;
    float fog_start = 30, fog_end = 140;  // world units from the camera
    bool shadows = true;
    int shadow_size = 1024;   // texels along each side of the shadow map
    float shadow_reach = 28;  // half the side of the square the shadow map covers
    float texture_tile = 4;   // world units per repeat of a texture on boxes and planes

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };
    // One thing in a group (an object, a particle, the edge arrow), with its distance ahead of
    // the camera for ordering.
    struct Item {
        const glm::mat4* model;
        float depth;
        engine::vec4 color;
        engine::vec3 emission;
        engine::vec2 offset;
        float rim;
    };
    // (over all, blended, flat receiver, mesh slot, texture): opaque before blended, among
    // opaque groups the ground and floors last, so they shade only what nothing else covers;
    // what is drawn over all (the edge arrow) after everything.
    using GroupKey = std::tuple<bool, bool, bool, int, GLuint>;
    // What a frame's passes share: the camera's view and how large things come out on screen.
    struct FrameView {
        glm::mat4 vp;
        engine::vec3 eye, ahead;
        float pixels_per_unit, texels_per_unit;  // at one unit ahead; in the shadow map
        std::array<engine::vec4, 6> planes;      // the view's, inward
        bool sun_near_view;                      // some of the sun's glow may be on screen
        bool shadows;                            // drawn this frame
        glm::mat4 light_vp;
    };
    FrameView frame_view(const engine::GameObject& camera, glm::ivec2 size) const;
    // Shadow casters by slot and visible objects into their groups; 3D texts into `texts`.
    void sort_objects(engine::World& world, const FrameView& view, Textures& textures,
                      std::vector<const engine::GameObject*>& texts);
    // The particles into their groups.
    void sort_effects(engine::World& world, const FrameView& view, Textures& textures);
    // An arrow at the screen's edge towards a beacon that is out of view.
    void add_beacon_arrow(const engine::GameObject& cam, const FrameView& view, glm::ivec2 size);
    bool pack_instances();  // the groups' per-instance data, in draw order; false: none
    void use_scene_program(const FrameView& view);                // instances, uniforms, shadow map
    void draw_groups(const FrameView& view, Textures& textures);  // and the sky
    void draw_texts(const std::vector<const engine::GameObject*>& texts, const glm::mat4& vp,
                    Canvas& canvas);
    const glm::mat4& world_matrix(const engine::GameObject& obj);
    void bind_instances(std::size_t first);  // per-instance attributes from instance `first`
    // Where depth is still clear; `sun`: with the sun's disc and glow.
    void draw_sky(const glm::mat4& vp, engine::vec3 eye, bool sun);
    void draw_shadow_map(const glm::mat4& light_vp);

    struct SkyProgram {
        GLuint id = 0;
        GLint inv_vp = -1, eye = -1, top = -1, horizon = -1, sun_dir = -1;
    };
    GLuint program_ = 0, depth_program_ = 0, instances_ = 0;
    std::array<SkyProgram, 2> sky_;  // without the sun and with it
    GLuint shadow_fbo_ = 0, shadow_tex_ = 0, sky_vao_ = 0;
    bool shadow_ok_ = false;
    GLint u_vp_ = -1, u_light_dir_ = -1, u_light_color_ = -1, u_ambient_ = -1;
    GLint u_light_tex_ = -1, u_fog_color_ = -1, u_fog_ = -1, u_tile_ = -1;
    GLint u_extent_ = -1, u_shadow_on_ = -1, u_depth_light_vp_ = -1, u_eye_ = -1, u_ground_ = -1,
          u_beam_ = -1;
    // Mesh slots: every kind in its full detail, then in each lesser detail in turn.
    static constexpr int kSlots = int(Detail::Count) * int(MeshKind::Count);
    std::array<Mesh, std::size_t(kSlots)> meshes_{};
    std::unordered_map<const engine::GameObject*, glm::mat4> matrices_;  // this frame's
    Effects effects_;
    std::vector<engine::vec3> beacons_;  // this frame's, where their light stands
    std::array<glm::mat4, 2> arrow_{};   // the edge arrow and its outline
    // Kept from frame to frame so that their storage is reused.
    std::map<GroupKey, std::vector<Item>> groups_;
    std::vector<float> data_;
    std::array<std::vector<float>, std::size_t(kSlots)> casters_;  // model matrices per slot
    std::vector<float> caster_data_;
    GLuint casters_buffer_ = 0;
    RenderStats stats_;
    const engine::Strings* strings_ = nullptr;  // this frame's string table
    int language_ = 0;
};

// The camera's view-projection for a framebuffer of `aspect` (width / height).
glm::mat4 camera_view_projection(const engine::GameObject& camera, float aspect);
// The directional light's view-projection: a square of 2 x `reach` ahead of the camera.
glm::mat4 light_view_projection(const engine::GameObject& camera, engine::vec3 light_direction,
                                float reach);

}  // namespace render
