/*
 * Turns the physics state into coloured line segments in world space, leaving the projection and
 * drawing to the caller. Each live collider is outlined from its own shape through its object's
 * transform, and a pen decides whether the strokes are solid or dashed. Recorded contacts and rays
 * are then added from the frame's record, if there is one.
 */
#include "platform/devtools/physics_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/world.h"

namespace devtools {

using engine::vec3;
using engine::vec4;

// Layer 0 gives h = 0 and x = 0, a light red (1, 0.3, 0.3). Layer 1 gives h = 3.708 and x = 0.292,
// a blue of about (0.3, 0.5, 1).
vec4 layer_color(int layer) {
    // Hues spread by the golden angle, so neighbouring layers differ.
    const float h = std::fmod(float(layer) * 0.618034f, 1.0f) * 6.0f;
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    vec3 c = h < 1   ? vec3(1, x, 0)
             : h < 2 ? vec3(x, 1, 0)
             : h < 3 ? vec3(0, 1, x)
             : h < 4 ? vec3(0, x, 1)
             : h < 5 ? vec3(x, 0, 1)
                     : vec3(1, 0, x);
    // Lifting every channel to at least 0.3 keeps the lines readable over a dark scene.
    return vec4(0.3f + 0.7f * c, 1.0f);
}

namespace {

// Holds a reference to the output list, so a pen must not outlive the vector it writes to.
struct Pen {
    std::vector<Line>& out;
    vec4 color;
    bool dashed;
    void line(vec3 a, vec3 b) const {
        if (!dashed) {
            out.push_back({a, b, color});
            return;
        }
        // Pieces are about 0.15 units long and every second one is drawn: a length of 1.6 gives 10
        // pieces and 5 dashes. The limits keep a very short line visible as one stroke and cap a
        // long one at 32.
        const int n = std::clamp(int(glm::length(b - a) / 0.15f), 1, 64);
        for (int i = 0; i < n; i += 2)
            out.push_back({glm::mix(a, b, float(i) / n), glm::mix(a, b, float(i + 1) / n), color});
    }
};

constexpr int kRing = 16;

// The circle lies in the plane of the other two axes: axis 1 varies z and x, giving a ring around
// y. Points are transformed one by one, so rotation and scale apply.
void ring(const Pen& pen, const engine::GameObject& o, vec3 c, float r, int axis) {
    vec3 prev{};
    // Runs one step past the last segment to come back to the start and close the ring; the first
    // step only sets prev.
    for (int i = 0; i <= kRing; ++i) {
        const float t = float(i) / kRing * 6.2831853f;
        vec3 p = c;
        p[(axis + 1) % 3] += r * std::cos(t);
        p[(axis + 2) % 3] += r * std::sin(t);
        const vec3 w = o.transform_point(p);
        if (i) pen.line(prev, w);
        prev = w;
    }
}

void shape(const Pen& pen, const engine::Collider& c) {
    const engine::GameObject& o = c.object();
    switch (c.shape) {
        case engine::Shape::Box: {
            const vec3 h = c.size * 0.5f;
            auto corner = [&](int i) {
                return o.transform_point(
                    c.center + vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
            };
            // Each bit of a corner's index picks a side on one axis. Joining a corner only to
            // those with one more bit set draws each of the 12 edges once: corner 0 goes to 1, 2
            // and 4, corner 7 to none.
            for (int i = 0; i < 8; ++i)
                for (int bit = 1; bit < 8; bit <<= 1)
                    if (!(i & bit)) pen.line(corner(i), corner(i | bit));
            break;
        }
        case engine::Shape::Sphere: {
            // Drawn in the object's space: an unevenly scaled sphere shows as the ellipsoid it
            // is drawn as, near enough for looking.
            for (int axis = 0; axis < 3; ++axis) ring(pen, o, c.center, c.radius, axis);
            break;
        }
        case engine::Shape::Capsule: {
            // Half the straight part between the cap centres: height 2 and radius 0.5 give 0.5. A
            // capsule no taller than its diameter gets 0 instead of a negative length.
            const float half = std::max(c.height * 0.5f - c.radius, 0.0f);
            const vec3 top = c.center + vec3(0, half, 0), bottom = c.center - vec3(0, half, 0);
            ring(pen, o, top, c.radius, 1);
            ring(pen, o, bottom, c.radius, 1);
            ring(pen, o, c.center, c.radius, 1);
            for (vec3 d : {vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 0, 1), vec3(0, 0, -1)})
                pen.line(o.transform_point(top + d * c.radius),
                         o.transform_point(bottom + d * c.radius));
            ring(pen, o, c.center, c.height * 0.5f, 0);  // the caps' outline, side on
            ring(pen, o, c.center, c.height * 0.5f, 2);
            break;
        }
    }
}

}  // namespace

std::vector<Line> physics_lines(const engine::World& world, const engine::PhysicsWorld::Seen* seen,
                                const PhysicsLineOptions& o) {
    std::vector<Line> out;
    const engine::PhysicsWorld& physics = world.physics();
    if (o.shapes) {
        for (const engine::Collider* c : physics.volumes()) {
            if (!c || !c->enabled() || !c->object().active() || c->object().removed()) continue;
            vec4 color = layer_color(c->object().layer());
            const engine::Body* b = c->attached_body();
            // Sleeping bodies are dimmed and triggers made fainter, and the two combine: a
            // sleeping trigger has an alpha of 0.48. A collider without a body keeps its full
            // colour.
            if (b && physics.sleeping(*b)) color = vec4(vec3(color) * 0.4f, 0.6f);
            if (c->trigger()) color.w *= 0.8f;
            shape(Pen{out, color, c->trigger()}, *c);
        }
    }
    // The record may be null, in which case only the shapes are drawn. A contact becomes a line
    // from its point, half the length of its normal.
    if (seen && o.contacts)
        for (const auto& k : seen->contacts)
            out.push_back({k.point, k.point + k.normal * 0.5f,
                           k.trigger ? vec4(1, 0.9f, 0.2f, 1) : vec4(1, 0.2f, 0.2f, 1)});
    if (seen && o.rays)
        for (const auto& r : seen->rays)
            out.push_back(
                {r.from, r.to, r.hit ? vec4(0.2f, 1, 0.4f, 1) : vec4(0.5f, 0.5f, 0.5f, 1)});
    return out;
}

}  // namespace devtools
