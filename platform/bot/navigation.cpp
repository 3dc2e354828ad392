// Where the bot goes: its grid of the level (what blocks a body, what costs), lines of sight,
// the way to a goal and out of a crowd, which goal to go for on foot, and getting unstuck.
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/scene/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "platform/bot/perception.h"

namespace bot {

using engine::GameObject;
using engine::vec2;
using engine::vec3;

namespace {

// The extent of a solid volume on the ground plane and in height.
bool solid_box(const engine::Collider& c, vec3& lo, vec3& hi) {
    const GameObject& o = c.object();
    const vec3 s = glm::abs(o.lossy_scale());
    vec3 half;
    using Shape = decltype(c.shape);
    if (c.shape == Shape::Box)
        half = c.size * 0.5f;
    else if (c.shape == Shape::Sphere)
        half = vec3(c.radius);
    else  // a capsule, upright
        half = vec3(c.radius, std::max(c.height * 0.5f, c.radius), c.radius);
    if (s.x <= 0 || s.y <= 0 || s.z <= 0) return false;
    lo = vec3(1e9f);
    hi = vec3(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                          (i & 4) ? half.z : -half.z);
        const vec3 w = o.transform_point(c.center + corner);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return true;
}

}  // namespace

void Bot::rebuild_grid(const engine::World& world, const Seen& s) {
    grid_frame_ = frame_;
    struct Solid {
        vec3 lo, hi;
    };
    std::vector<Solid> all;
    vec2 lo(1e9f), hi(-1e9f);
    for (auto& sp : world.objects()) {
        const GameObject& o = *sp;
        if (!o.active() || o.removed() || o.colliders().empty()) continue;
        const GameObject* root = &o;
        while (root->parent()) root = root->parent();
        const std::string& rn = root->name();
        // The living and the dead walk about, and the stacks of boxes burst when run into; bins,
        // wrecks and the like stand in the way.
        if (rn == "Player" || rn == "Dead" || rn == "enemy" || rn == "enemywall" || rn == "dead" ||
            rn == "boxes")
            continue;
        for (auto& c : o.colliders()) {
            if (!c->enabled() || c->trigger()) continue;
            vec3 a, b;
            if (!solid_box(*c, a, b)) continue;
            lo = glm::min(lo, vec2(a.x, a.z));
            hi = glm::max(hi, vec2(b.x, b.z));
            all.push_back({a, b});
        }
    }
    // The ground is the top of whatever the player stands on; what rises well above it blocks.
    float feet = -1e9f;
    for (const Solid& b : all)
        if (s.pos.x >= b.lo.x && s.pos.x <= b.hi.x && s.pos.y >= b.lo.z && s.pos.y <= b.hi.z &&
            b.hi.y <= s.height + 0.1f)
            feet = std::max(feet, b.hi.y);
    if (feet < -1e8f) feet = s.height - 0.9f;
    std::vector<Footprint> solids;
    for (const Solid& b : all)
        if (b.hi.y > feet + 0.35f && b.lo.y < feet + 1.7f)
            solids.push_back({vec2(b.lo.x, b.lo.z), vec2(b.hi.x, b.hi.z)});
    if (lo.x > hi.x) {
        lo = s.pos - vec2(30);
        hi = s.pos + vec2(30);
    }
    grid_.build(solids, lo, hi, s.sticks ? 0.55f : 1.0f);
    for (vec2 h : s.hazards) grid_.add_cost(h, 2.2f, 30.0f);
    path_frame_ = -1000;
}

bool Bot::in_sight(vec2 from, vec2 to) const {
    // The grid's walls are padded by a body's width: leave out the ends, where the two stand.
    const float len = glm::length(to - from);
    if (len < 2.0f) return true;
    const vec2 d = (to - from) / len;
    return grid_.clear_line(from + d * 0.6f, to - d * 1.0f, false);
}

bool Bot::steer_to(const Seen& s, vec2 goal, vec2& dir) {
    if (glm::length(goal - s.pos) < 0.3f) return false;
    if (grid_.clear_line(s.pos, goal)) {
        // In plain sight with nothing in between: straight there, no search.
        dir = glm::normalize(goal - s.pos);
        path_.clear();
        at_door_ = false;
        return true;
    }
    if (glm::length(goal - path_goal_) > 2.5f || frame_ - path_frame_ > 30 || path_.empty()) {
        path_ = grid_.path(s.pos, goal);
        path_goal_ = goal;
        path_frame_ = frame_;
        at_door_ = false;
        if (!path_.empty() && glm::length(path_.back() - goal) > 2.0f && !s.doors.empty()) {
            // The way is shut: stand at the door nearest to where the way ends, and it opens.
            vec2 door = s.doors.front();
            for (vec2 d : s.doors)
                if (glm::length(d - path_.back()) < glm::length(door - path_.back())) door = d;
            if (glm::length(door - s.pos) > 1.2f)
                path_ = grid_.path(s.pos, door);
            else
                at_door_ = true;
        }
    }
    if (at_door_) return false;  // waiting for it to open
    // Drop the waypoints already reached, then aim at the farthest one in plain sight.
    while (path_.size() > 1 && glm::length(path_.front() - s.pos) < 0.6f)
        path_.erase(path_.begin());
    if (path_.empty()) return false;
    vec2 aim = path_.front();
    for (std::size_t i = std::min<std::size_t>(path_.size() - 1, 10); i >= 1; --i) {
        if (grid_.clear_line(s.pos, path_[i], false)) {
            aim = path_[i];
            break;
        }
    }
    const vec2 d = aim - s.pos;
    if (glm::length(d) < 0.05f) return false;
    dir = glm::normalize(d);
    return true;
}

vec2 Bot::retreat(const Seen& s, vec2 away) const {
    // Of the ways out, the one that leads away from them into open ground, not into a corner,
    // a hazard or another of them.
    vec2 best(0);
    float best_score = -1e9f;
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) * kPi / 12.0f;
        const vec2 d(std::sin(a), std::cos(a));
        float score = 2.0f * glm::dot(d, away);
        bool shut = false;
        for (float r : {0.8f, 1.6f}) shut = shut || grid_.blocked(s.pos + d * r);
        if (shut) continue;
        // Room beyond: how far it stays open, up to six units.
        float room = 0;
        for (float r = 2.4f; r <= 6.0f; r += 1.2f) {
            if (grid_.blocked(s.pos + d * r)) break;
            room += 1.2f;
        }
        score += room * 0.35f;
        // Open to both sides further on, or a pocket that ends in a wall?
        const vec2 side(d.y, -d.x);
        const vec2 ahead = s.pos + d * 3.0f;
        for (float k : {-2.0f, 2.0f})
            if (grid_.blocked(ahead + side * k)) score -= 0.5f;
        for (vec2 h : s.hazards)
            if (glm::length(ahead - h) < 2.5f) score -= 2.0f;
        // Badly hurt: backing off over a life pick-up heals on the way.
        if (life_ < 0.5f)
            for (vec2 l : s.lives) {
                const float dl = glm::length(l - s.pos);
                if (dl < 10.0f && dl > 0.1f) score += glm::dot(d, (l - s.pos) / dl) * 1.0f;
            }
        for (vec2 z : s.zombies) {
            const float dz = glm::length(ahead - z);
            if (dz < 3.5f) score -= (3.5f - dz);
        }
        if (score > best_score) {
            best_score = score;
            best = d;
        }
    }
    return best;
}

void Bot::roam(const Seen& s, bool knife, Stride& st) {
    vec2 goal;
    if (!choose_goal(s, knife, goal)) return;
    if (glm::length(goal - goal_) > 0.5f) {
        goal_ = goal;
        goal_frame_ = frame_;
    } else if (frame_ - goal_frame_ > 600) {
        given_up_.push_back(goal);  // ten seconds without getting it
        goal_frame_ = frame_;
    }
    vec2 d;
    if (steer_to(s, goal, d)) {
        st.move = d;
        st.want_yaw = yaw_of(d);
        st.have_yaw = true;
    }
}

// With none of the dead to face: a pick-up, a crate when short of ammunition, the finish once
// open, the nearest of the dead, or on toward the finish.
bool Bot::choose_goal(const Seen& s, bool knife, vec2& goal) {
    if (pickup_goal(s, goal)) return true;
    bool dry = false;
    for (int w = 1; w < 5; ++w) dry = dry || weapon_empty_[w];
    if ((dry || knife) && crate_goal(s, goal)) return true;
    if (s.finish && (s.finish_open || s.zombies.empty())) {
        goal = s.finish_at;
        why_ = "finish";
        return true;
    }
    bool hunting = false;
    float best = 1e9f;
    for (vec2 z : s.zombies) {
        const float d = glm::length(z - s.pos);
        if (d < best) {
            best = d;
            goal = z;
            hunting = true;
            why_ = "hunt";
        }
    }
    if (hunting) return true;
    if (s.finish) {
        goal = s.finish_at;  // nothing in sight: walk on, the spawners wake as we pass
        why_ = "walk on";
        return true;
    }
    return false;
}

// Pick-ups close by (not those it has already failed to reach). Hurt, a life pick-up is worth
// going out of the way for, before ammunition.
bool Bot::pickup_goal(const Seen& s, vec2& goal) {
    bool have_goal = false;
    float best = 1e9f;
    const std::size_t first_life = s.pickups.size();  // the life pick-ups follow the rest
    std::vector<vec2> wanted = s.pickups;
    if (life_ < 0.85f) wanted.insert(wanted.end(), s.lives.begin(), s.lives.end());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const vec2 p = wanted[i];
        const bool life = i >= first_life;
        const float d = glm::length(p - s.pos);
        bool given_up = false;
        for (vec2 g : given_up_)
            if (glm::length(g - p) < 0.5f) given_up = true;
        const float reach = life && life_ < 0.6f ? 25.0f : 12.0f;
        const float cost = life ? d * 0.5f : d;
        if (!given_up && d < reach && cost < best) {
            best = cost;
            goal = p;
            have_goal = true;
            why_ = life ? "life" : "pick-up";
        }
    }
    return have_goal;
}

// A crate not yet opened when a weapon has run dry: stand in it until it opens.
bool Bot::crate_goal(const Seen& s, vec2& goal) {
    bool have_goal = false;
    float best = 1e9f;
    for (vec2 c : s.crates) {
        bool opened = false;
        for (vec2 o : crates_done_)
            if (glm::length(o - c) < 0.5f) opened = true;
        const float d = glm::length(c - s.pos);
        if (!opened && d < 25.0f && d < best) {
            best = d;
            goal = c;
            have_goal = true;
            why_ = "crate";
        }
    }
    if (have_goal && glm::length(goal - s.pos) < 2.2f) {
        if (++crate_frames_ > 240) {  // the bar is full long before this
            crates_done_.push_back(goal);
            crate_frames_ = 0;
            for (bool& e : weapon_empty_) e = false;
        }
    }
    return have_goal;
}

// Stuck against something on foot: walk a little way somewhere else.
void Bot::unstick(const Seen& s, vec2& move) {
    if (glm::length(s.pos - last_pos_) > 0.5f) {
        last_pos_ = s.pos;
        moved_frame_ = frame_;
    }
    if (glm::length(move) > 0 && frame_ - moved_frame_ > 90 && unstick_frames_ == 0) {
        std::uniform_real_distribution<float> a(-kPi, kPi);
        const float t = a(rng_);
        unstick_dir_ = vec2(std::sin(t), std::cos(t));
        unstick_frames_ = 40;
        moved_frame_ = frame_;
        path_.clear();
    }
    if (unstick_frames_ > 0) {
        --unstick_frames_;
        move = unstick_dir_;
    }
}

}  // namespace bot
