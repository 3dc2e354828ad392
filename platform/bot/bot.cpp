// The bot's frame: see, answer by the screen (menus) or by the level's controls, move the
// finger, and say in a line what it saw and did.
#include "platform/bot/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/world.h"
#include "platform/bot/perception.h"

namespace bot {

using engine::vec2;

bool parse_style(const std::string& name, Style& style) {
    if (name == "careful")
        style = Style::careful;
    else if (name == "rush")
        style = Style::rush;
    else if (name == "camp")
        style = Style::camp;
    else
        return false;
    return true;
}

Bot::Bot(std::uint64_t seed, Style style, bool shops)
    : style_(style), shops_(shops), rng_(seed * 0x9E3779B97F4A7C15ull + 1) {}

BotInput Bot::think(const engine::World& world, const ui::Layout& layout, vec2 screen) {
    ++frame_;
    BotInput in;
    Seen s;
    s.screen = screen;
    see(world, layout, s);
    if (s.scene != scene_) new_scene(s);
    ++scene_frame_;
    if (tap_cooldown_ > 0) --tap_cooldown_;
    if (s.life_seen) life_ = s.life;

    if (is_level(s.scene))
        level(world, s, in);
    else
        menus(s, in);

    move_finger(in);
    write_status(s, in);
    return in;
}

// A new screen: whatever the old one was doing is over.
void Bot::new_scene(const Seen& s) {
    // A level left for a cut-scene was won (its finish plays it); left any other way (back to
    // the map by a zone, or to the title) it was not, unless the win panel showed.
    if (playing_) {
        const bool cut_scene = !is_level(s.scene) && s.scene != "Levels" && s.scene != "Home";
        end_level(s, won_panel_ || cut_scene);
    }
    if (last_won_ >= levels_ && !is_level(s.scene)) ++scenes_after_last_;
    scene_ = s.scene;
    scene_frame_ = 0;
    map_best_ = 0;
    map_looked_ahead_ = false;
    tap_at_.reset();
    tap_cooldown_ = 20;
    grid_frame_ = -1000;
    path_.clear();
    path_goal_ = vec2(1e9f);
    for (bool& e : weapon_empty_) e = false;
    weapon_wanted_ = -1;
    pickups_seen_ = -1;
}

bool Bot::tap(vec2 at, BotInput& in) {
    if (tap_at_ || tap_cooldown_ > 0) return false;
    tap_at_ = at;
    tap_frames_ = 0;
    (void)in;
    return true;
}

// The finger: lifted from whatever it held (the car's pedal), down for three frames, lifted
// again, then a rest before the next tap.
void Bot::move_finger(BotInput& in) {
    if (!tap_at_) return;
    if (tap_frames_ == 0) {
        in.finger.reset();
        ++tap_frames_;
    } else if (tap_frames_ < 4) {
        in.finger = *tap_at_;
        ++tap_frames_;
    } else {
        tap_at_.reset();
        tap_cooldown_ = 12;
    }
}

void Bot::write_status(const Seen& s, const BotInput& in) {
    char buf[200];
    std::snprintf(
        buf, sizeof buf,
        "%s f%lld pos %.1f,%.1f yaw %.0f life %.2f zombies %zu weapon %d%s move %.2f,%.2f "
        "look %.2f fire %d%s %s %.1f,%.1f",
        s.scene.c_str(), static_cast<long long>(scene_frame_), s.pos.x, s.pos.y, s.yaw, life_,
        s.zombies.size(), weapon_wanted_, s.finish_open ? " open" : "", in.move_x, in.move_y,
        in.look_x, in.fire ? 1 : 0, in.finger ? " finger" : "", why_, goal_.x, goal_.y);
    status_ = buf;
    for (auto& b : s.buttons)
        if (!b.text.empty()) status_ += " [" + b.text + "]";
}

// On foot: size up the dead, take the weapon for them, then fight the one in front or go for
// the next goal; the sticks work in the soldier's own frame.
void Bot::on_foot(const Seen& s, BotInput& in) {
    const Threats t = size_up(s);
    const int held = arm(s, t, in);
    if (held >= 0) ++held_frames_[held];
    Stride st;
    st.want_yaw = s.yaw;
    why_ = "nothing";
    if (style_ == Style::rush)
        rush(s, t, held, in, st);
    else if (style_ == Style::camp)
        camp(s, t, held, in, st);
    else if (t.foe)
        fight(s, t, held, in, st);
    else
        roam(s, held <= 0, st);
    if (style_ == Style::careful) dodge(s, st);
    unstick(s, st.move);

    if (st.have_yaw) {
        const float e = wrap(st.want_yaw - s.yaw);
        in.look_x = std::clamp(e / 12.0f, -1.0f, 1.0f);
    }
    if (glm::length(st.move) > 0) {
        in.move_x = glm::dot(st.move, s.right);
        in.move_y = glm::dot(st.move, s.facing);
    }
}

// A slam marked on the ground: out of it sideways, the short way, whatever else it was doing.
void Bot::dodge(const Seen& s, Stride& st) {
    for (const Seen::Slam& z : s.slams) {
        const vec2 d = s.pos - z.at;
        const vec2 side(z.fwd.y, -z.fwd.x);
        const float along = glm::dot(d, z.fwd), across = glm::dot(d, side);
        const float margin = 0.9f;
        if (std::fabs(along) > z.half_len + margin || std::fabs(across) > z.half_w + margin)
            continue;
        st.move = glm::normalize(side * (across >= 0 ? 1.0f : -1.0f) - z.fwd * 0.25f);
        why_ = "dodge";
        return;
    }
}

}  // namespace bot
