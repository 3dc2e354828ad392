/*
 * Holds the GLSL sources as string constants, to be paired into programs: the lit meshes, the
 * depth pass and the sky. The mesh and depth vertex stages read position and instance matrix at
 * the same attribute locations, so both can draw from one buffer layout. The sky needs no
 * attributes, since its three corners (-1,-1), (3,-1) and (-1,3) come from gl_VertexID. It lies at
 * depth 1, so the depth test must let equal values pass over a buffer cleared to 1. The sky's
 * fragment source has no version line, so the caller puts one in front, followed by a SUN define
 * when the sun is wanted.
 */
#pragma once
// The scene renderer's GLSL: the lit, shadowed and fogged instanced meshes, the shadow map's depth
// pass and the sky. Written in the subset GLSL 3.30 and GLSL ES 3.00 share (the browser swaps the
// version line).

namespace render::shaders {

// A matrix attribute takes one location per column: i_model fills 3 to 6 and i_normal 7 to 9,
// which is why i_color starts at 10. Texture repeats come from the length of the model's columns.
// With u_extent 1 and u_tile 4, a box scaled to 20 x 1 x 8 repeats 5 x 2 times on its top, while
// its x faces get 2 x 1, because a repeat below 1 is raised to 1. The offset is added after that,
// so it counts in repeats. A fog ramp from 30 to 140 needs scale 1/110 and offset -30/110.
inline constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in mat3 i_normal;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec3 i_emission;
layout(location = 12) in vec3 i_offset;  // texture offset, then rim strength
uniform mat4 u_vp;
uniform mat4 u_light_tex;  // world to shadow map texture space, depth included
uniform vec2 u_fog;  // the fog's ramp as scale and offset of the view depth
uniform float u_tile;  // world units per repeat of a texture on boxes and planes; 0: none
uniform float u_extent;  // the mesh's own size along its axes (box 1, plane 10)
uniform vec3 u_eye;
out vec3 v_normal;
out vec3 v_view;
out float v_rim;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
out vec3 v_light;
out float v_fog;
void main() {
    vec4 world = i_model * vec4(a_pos, 1.0);
    gl_Position = u_vp * world;
    // Both are affine in the world, so interpolating them per pixel stays exact; the light's
    // projection is orthographic (w is 1) and clip w is the view depth.
    v_light = (u_light_tex * world).xyz;
    v_fog = gl_Position.w * u_fog.x + u_fog.y;
    v_normal = i_normal * a_normal;
    v_view = u_eye - world.xyz;
    v_rim = i_offset.z;
    vec2 uv = a_uv;
    if (u_tile > 0.0) {
        // Repeat by the face's size in the world, so a long road is not one stretched picture.
        vec3 s = vec3(length(i_model[0].xyz), length(i_model[1].xyz), length(i_model[2].xyz)) *
                 u_extent / u_tile;
        vec3 n = abs(a_normal);
        vec2 rep = n.x > 0.5 ? s.zy : (n.y > 0.5 ? s.xz : s.xy);
        uv *= max(rep, vec2(1.0));
    }
    v_uv = uv + i_offset.xy;
    v_color = i_color;
    v_emission = i_emission;
}
)";

inline constexpr const char* kFragment = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in vec3 v_light;
in float v_fog;
in vec3 v_view;
in float v_rim;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadow;
uniform float u_shadow_on;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_ground;
uniform vec3 u_fog_color;
uniform float u_beam;  // 1 on light columns
out vec4 o_color;
float lit(vec3 n) {
    if (u_shadow_on < 0.5) return 1.0;
    vec3 p = v_light;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Slope-scaled bias against acne; the sampler's linear filter softens the edge.
    float bias = 0.002 + 0.006 * (1.0 - abs(dot(n, u_light_dir)));
    return texture(u_shadow, vec3(p.xy, p.z - bias));
}
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_light_dir), 0.0);
    if (diffuse > 0.0) diffuse *= lit(n);
    vec4 base = texture(u_tex, v_uv) * v_color;
    vec3 fill = mix(u_ground, u_ambient, n.y * 0.5 + 0.5);
    vec3 c = base.rgb * (fill + u_light_color * diffuse) + v_emission;
    if (u_beam > 0.0) {
        // A light column: densest where it faces the eye and at its foot, fading up and out.
        float face = abs(dot(n, normalize(v_view)));
        float up = 1.0 - clamp(v_uv.y, 0.0, 1.0);
        base.a *= face * face * (0.25 + 0.75 * up * up);
        // A beacon (rim below 0) reads from anywhere: no fog.
        if (v_rim < 0.0) {
            o_color = vec4(c, base.a);
            return;
        }
    }
    if (v_rim > 0.0) {
        // A bright edge where the surface turns away from the eye, so figures part from any
        // floor; it stays out of the fog.
        float f = 1.0 - abs(dot(n, normalize(v_view)));
        c += vec3(v_rim) * f * f * f;
    }
    float t = clamp(v_fog, 0.0, 1.0);
    o_color = vec4(mix(c, u_fog_color, t * t * (3.0 - 2.0 * t)), base.a);
}
)";

// Locations 0 and 3 must stay equal to those in kVertex, or the depth pass would read other data
// from the shared layout. No normal is needed, as only the position decides the depth.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 3) in mat4 i_model;
uniform mat4 u_light_vp;
void main() { gl_Position = u_light_vp * (i_model * vec4(a_pos, 1.0)); }
)";

// The body is empty because the pipeline writes the depth by itself; there is no colour output.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen; the view ray of each pixel picks the sky's colour.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 u_inv_vp;
uniform vec3 u_eye;
out vec3 v_ray;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1) * 4.0 - 1.0, float(gl_VertexID & 2) * 2.0 - 1.0);
    // The far point's homogeneous form is affine across the screen, so the ray (scaled by its w,
    // whose sign is the same everywhere) interpolates exactly.
    vec4 far = u_inv_vp * vec4(p, 1.0, 1.0);
    v_ray = (far.xyz - u_eye * far.w) * sign(far.w);
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// After the version line; SUN adds the sun's disc and glow, left out when the sun is far from view.
inline constexpr const char* kSkyFragment = R"(
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_sun_dir;
out vec4 o_color;
void main() {
    vec3 d = normalize(v_ray);
    vec3 c = mix(u_horizon, u_top, sqrt(clamp(d.y, 0.0, 1.0)));
    c = mix(c, u_horizon * 0.8, clamp(-d.y * 4.0, 0.0, 1.0));  // haze below the horizon
#ifdef SUN
    // The disc and the glow as the powers 400 and 12, by squaring (far cheaper than pow).
    float s = max(dot(d, -u_sun_dir), 0.0);
    float s4 = s * s;
    s4 *= s4;
    float s8 = s4 * s4, s16 = s8 * s8;
    float s128 = s16 * s16;
    s128 *= s128;
    s128 *= s128;
    c += vec3(1.0, 0.9, 0.7) * (s128 * s128 * s128 * s16 * 0.8 + s8 * s4 * 0.12);
#endif
    o_color = vec4(c, 1.0);
}
)";

}  // namespace render::shaders
