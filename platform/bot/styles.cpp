// The two other ways of playing a level on foot, beside the careful one of fight.cpp and
// navigation.cpp: rush walks at the dead with the trigger held, camp holds its ground.
#include <cmath>

#include "platform/bot/perception.h"

namespace bot {

using engine::vec2;

namespace {

// Aim from the muzzle at `at`: the yaw the body wants.
float aim_yaw(const Seen& s, vec2 at, bool knife) {
    const vec2 muzzle = s.pos + s.right * (knife ? 0.0f : 0.28f);
    return yaw_of(at - muzzle);
}

}  // namespace

// Straight at the nearest of the dead (or on to the finish), firing all the way; pick-ups only
// when they lie on the way, no crates, no backing off.
void Bot::rush(const Seen& s, const Threats& t, int held, BotInput& in, Stride& st) {
    const bool knife = held <= 0;
    in.fire = true;
    vec2 goal;
    bool have_goal = false;
    if (t.foe) {
        goal = *t.foe;
        have_goal = true;
        why_ = "rush";
        st.want_yaw = aim_yaw(s, *t.foe, knife);
        st.have_yaw = true;
    } else {
        for (vec2 p : s.pickups)
            if (!have_goal && glm::length(p - s.pos) < 4.0f) {
                goal = p;
                have_goal = true;
                why_ = "pick-up";
            }
        if (!have_goal && (s.finish_open || s.zombies.empty()) && s.finish) {
            goal = s.finish_at;
            have_goal = true;
            why_ = "finish";
        }
        float best = 1e9f;
        for (vec2 z : s.zombies)
            if (glm::length(z - s.pos) < best && why_[0] != 'p' && why_[0] != 'f') {
                best = glm::length(z - s.pos);
                goal = z;
                have_goal = true;
                why_ = "hunt";
            }
        if (!have_goal && s.finish) {
            goal = s.finish_at;
            have_goal = true;
            why_ = "walk on";
        }
    }
    if (!have_goal) return;
    goal_ = goal;
    vec2 d;
    if ((!t.foe || t.foe_d > 1.1f) && steer_to(s, goal, d)) {
        st.move = d;
        if (!t.foe) {
            st.want_yaw = yaw_of(d);
            st.have_yaw = true;
        }
    }
}

// While any of the dead are in sight, or were in the last eight seconds, stand and shoot; walk
// on the careful way once none has been seen for that long.
void Bot::camp(const Seen& s, const Threats& t, int held, BotInput& in, Stride& st) {
    bool any = false;
    for (vec2 z : s.zombies) any = any || (glm::length(z - s.pos) < 20.0f && in_sight(s.pos, z));
    if (any) seen_dead_ = frame_;
    if (t.foe) {
        fight(s, t, held, in, st);
        st.move = vec2(0);
        why_ = "camp";
        return;
    }
    if (frame_ - seen_dead_ < 480) {
        in.fire = true;
        why_ = "camp";
        return;
    }
    roam(s, held <= 0, st);
}

}  // namespace bot
