// How the bot drives the car levels: the goal down the road, the pedal (a finger on the left
// half drives on, on the right half backs) and the tilt that steers, and backing out when stuck.
#include <algorithm>
#include <cmath>

#include "platform/bot/perception.h"

namespace bot {

using engine::vec2;
using engine::vec3;

void Bot::drive(const Seen& s, BotInput& in) {
    clock_car(s);
    const vec2 goal = road_goal(s);
    if (back_out(s, goal, in)) return;
    goal_ = goal;
    why_ = patrol_end_ || (s.finish && !s.finish_open) ? "shake them off" : "finish";
    vec2 d;
    if (!steer_to(s, goal, d)) return;
    pedals(s, goal, d, in);
}

// The car's speed as seen from the last frames.
void Bot::clock_car(const Seen& s) {
    if (s.time > car_time_) {
        car_speed_ = glm::length(s.pos - car_pos_) / (s.time - car_time_);
        car_pos_ = s.pos;
        car_time_ = s.time;
    }
}

vec2 Bot::road_goal(const Seen& s) {
    vec2 goal = s.finish ? s.finish_at : s.pos + s.facing * 10.0f;
    if (!car_home_) car_home_ = s.pos;
    if (s.finish && !s.finish_open && !s.zombies.empty()) {
        // A closed finish waits for the dead to go; they give up on a car far enough away, so
        // drive up and down the road, past the finish and back, until they have.
        const vec2 ends[2] = {s.finish_at, *car_home_};
        if (glm::length(ends[patrol_end_] - s.pos) < 4.0f) patrol_end_ = 1 - patrol_end_;
        goal = ends[patrol_end_];
    }
    return goal;
}

// No nearer the goal for two seconds (pressed against something, or circling it): back off
// turning one way, then the other way next time, and go on. True while backing.
bool Bot::back_out(const Seen& s, vec2 goal, BotInput& in) {
    const float to_goal = glm::length(goal - s.pos);
    if (to_goal < car_best_ - 1.0f || glm::length(goal - car_goal_) > 3.0f) {
        car_best_ = to_goal;
        car_goal_ = goal;
        moved_frame_ = frame_;
    }
    if (frame_ - moved_frame_ > 120 && unstick_frames_ == 0) {
        unstick_frames_ = 70;
        unstick_dir_.x = unstick_dir_.x > 0 ? -1.0f : 1.0f;
        moved_frame_ = frame_;
        car_best_ = 1e9f;
        path_.clear();
    }
    if (unstick_frames_ <= 0) return false;
    --unstick_frames_;
    in.finger = vec2(s.screen.x * (unstick_frames_ > 25 ? 0.75f : 0.25f), s.screen.y * 0.5f);
    in.tilt = vec3(unstick_dir_.x, 0, -1);
    return true;
}

void Bot::pedals(const Seen& s, vec2 goal, vec2 dir, BotInput& in) const {
    const float e = wrap(yaw_of(dir) - s.yaw);
    const vec2 screen = s.screen;
    // Slow down where a wide turn would miss the goal.
    const float dist = glm::length(goal - s.pos);
    const float limit = std::clamp(dist * 0.5f, 5.0f, 15.0f) * (std::fabs(e) > 30.0f ? 0.5f : 1.0f);
    // Left half drives on, right half backs; steering works either way round, and backing
    // turns the nose toward a goal behind.
    if (std::fabs(e) < 100.0f) {
        in.tilt = vec3(std::clamp(e / 15.0f, -1.0f, 1.0f), 0, -1);
        if (car_speed_ < limit) in.finger = vec2(screen.x * 0.25f, screen.y * 0.5f);
    } else {
        in.tilt = vec3(e > 0 ? 1.0f : -1.0f, 0, -1);
        in.finger = vec2(screen.x * 0.75f, screen.y * 0.5f);
    }
}

}  // namespace bot
