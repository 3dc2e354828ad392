// How the bot fights on foot: which of the dead to face, which weapon to hold, where to aim,
// when to pull the trigger and when to back off.
#include <algorithm>
#include <cmath>

#include "platform/bot/perception.h"

namespace bot {

using engine::vec2;

namespace {

const char* const kWeaponButton[] = {"knife", "pistol", "rifle", "shotgun", "bomb"};

// A drum near the line of fire would blow up in our face.
bool drum_in_line(const Seen& s, vec2 aim_at) {
    bool drum_in_way = false;
    for (vec2 d : s.drums) {
        const vec2 ab = aim_at - s.pos;
        const float t = std::clamp(glm::dot(d - s.pos, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        if (glm::length(s.pos + ab * t - d) < 1.2f && glm::length(d - s.pos) < 6.0f)
            drum_in_way = true;
    }
    return drum_in_way;
}

}  // namespace

Threats Bot::size_up(const Seen& s) const {
    Threats t;
    for (std::size_t i = 0; i < s.zombies.size(); ++i) {
        const float d = glm::length(s.zombies[i] - s.pos);
        if (d < 10.0f && in_sight(s.pos, s.zombies[i]))
            t.near.push_back({s.zombies[i], d, i < s.fat.size() && s.fat[i]});
    }

    float foe_cost = 1e9f;
    for (std::size_t i = 0; i < s.zombies.size(); ++i) {
        const vec2& z = s.zombies[i];
        const float d = glm::length(z - s.pos);
        if (d > 19.0f || !in_sight(s.pos, z)) continue;
        const float turn = std::fabs(wrap(yaw_of(z - s.pos) - s.yaw));
        const float cost = d + turn / 30.0f;
        if (cost < foe_cost) {
            t.foe = z;
            t.foe_d = d;
            foe_cost = cost;
            t.foe_fat = i < s.fat.size() && s.fat[i];
        }
    }

    // A bunch of them a throw away: a hand bomb, aimed at the middle of the bunch.
    if (loaded(s, 4)) {
        int best_n = 0;
        for (const Threats::Near& a : t.near) {
            if (a.d < 3.0f || a.d > 8.5f) continue;
            int n = 0;
            vec2 mid(0);
            for (const Threats::Near& b : t.near)
                if (glm::length(b.p - a.p) < 2.8f) {
                    ++n;
                    mid += b.p;
                }
            const bool worth = n >= 2 || (a.fat && life_ < 0.5f) || (t.near.size() >= 3);
            if (worth && n > best_n) {
                best_n = n;
                t.bunch = mid / static_cast<float>(n);
            }
        }
    }
    return t;
}

int Bot::arm(const Seen& s, const Threats& t, BotInput& in) {
    if (t.bunch) bomb_until_ = frame_ + 90;
    int want = best_gun(s, t.foe && t.foe_fat);
    if (frame_ < bomb_until_ && loaded(s, 4)) want = 4;
    choose_weapon(s, t.foe ? want : best_gun(s, false), in);
    return held_weapon(s);
}

void Bot::fight(const Seen& s, const Threats& t, int held, BotInput& in, Stride& st) {
    const bool knife = held <= 0;
    const bool bombs = held == 4;
    why_ = bombs ? "bomb" : "foe";
    const vec2 aim_at = bombs && t.bunch ? *t.bunch : *t.foe;
    goal_ = aim_at;
    // Aim from the muzzle, which sits a little to the right of the body.
    const vec2 muzzle = s.pos + s.right * (knife ? 0.0f : 0.28f);
    st.want_yaw = yaw_of(aim_at - muzzle);
    st.have_yaw = true;
    const float err = std::fabs(wrap(st.want_yaw - s.yaw));
    if (knife) {
        in.fire = t.foe_d < 3.0f && err < 25.0f;
        if (t.foe_d > 1.1f) {
            vec2 d;
            if (steer_to(s, *t.foe, d)) st.move = d;
        }
        return;
    }
    const float hit_angle = std::atan2(0.35f, std::max(t.foe_d, 0.5f)) * 180.0f / kPi;
    if (bombs)
        in.fire = err < 12.0f;
    else
        in.fire = err < std::max(hit_angle, 1.5f) + 1.0f && !drum_in_line(s, aim_at);
    const bool backing = back_off(s, t, err, st);
    why_ = bombs ? "bomb" : backing ? "back off" : "foe";
}

bool Bot::back_off(const Seen& s, const Threats& t, float err, Stride& st) const {
    // Keep out of reach of their hands: back off, firing, from all of them at once, the nearer
    // the more, and more so from the fat kind, which takes long to drop.
    vec2 away(0);
    float closest = 1e9f;
    for (const Threats::Near& z : t.near) {
        const float keep = z.fat ? 7.5f : 6.0f;
        if (z.d >= keep) continue;
        closest = std::min(closest, z.d);
        away += glm::normalize(s.pos - z.p) * (keep - z.d) / keep;
    }
    if (err > 25.0f && t.foe_d < 8.0f) {
        away += glm::normalize(s.pos - *t.foe) * 0.5f;
        closest = std::min(closest, t.foe_d);
    }
    if (glm::length(away) > 1e-3f) {
        const vec2 d = retreat(s, glm::normalize(away));
        if (glm::length(d) > 0) st.move = d;
    }
    return closest < 1e8f;
}

int Bot::held_weapon(const Seen& s) const {
    // The weapon in hand is the green button.
    int held = -1;
    for (int w = 0; w < 5; ++w)
        for (auto& b : s.buttons)
            if (b.text == kWeaponButton[w] && b.green) held = w;
    return held;
}

bool Bot::loaded(const Seen& s, int w) const {
    if (w == 0) return true;
    return s.button(kWeaponButton[w]) && !weapon_empty_[w] && s.ammo[w] != 0;
}

void Bot::choose_weapon(const Seen& s, int want, BotInput& in) {
    const int held = held_weapon(s);
    if (held > 0 && s.weapon_line.find("reload") != std::string::npos) weapon_empty_[held] = true;
    if (weapon_wanted_ > 0 && held != weapon_wanted_ && frame_ - weapon_tapped_ > 40)
        weapon_empty_[weapon_wanted_] = true;  // it would not stay chosen: nothing to fire
    if (static_cast<int>(s.pickups.size()) < pickups_seen_)
        for (bool& e : weapon_empty_) e = false;  // something was picked up: try again
    pickups_seen_ = static_cast<int>(s.pickups.size());
    if (!loaded(s, want)) want = 0;

    if (want != held && frame_ - weapon_tapped_ > 20) {
        if (const auto* b = s.button(kWeaponButton[want])) {
            if (tap(b->at, in)) {
                weapon_wanted_ = want;
                weapon_tapped_ = frame_;
            }
        }
    } else if (want == held) {
        weapon_wanted_ = held;
        weapon_tapped_ = frame_;
    }
}

int Bot::best_gun(const Seen& s, bool fat) const {
    // A shell does four times a bullet's harm to the fat kind; the rifle's stream keeps the
    // ordinary kind reeling.
    static const int kForFat[] = {3, 2, 1};
    static const int kForThin[] = {2, 3, 1};
    for (int w : fat ? kForFat : kForThin)
        if (loaded(s, w)) return w;
    return 0;
}

}  // namespace bot
