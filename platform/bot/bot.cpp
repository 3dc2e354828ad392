#include "platform/bot/bot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/scene/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/ui/layout.h"

namespace bot {

using engine::GameObject;
using engine::vec2;
using engine::vec3;

namespace {

constexpr float kPi = 3.14159265f;

vec2 flat(vec3 p) {
    return {p.x, p.z};
}

float yaw_of(vec2 d) {
    return std::atan2(d.x, d.y) * 180.0f / kPi;
}

float wrap(float deg) {
    while (deg > 180) deg -= 360;
    while (deg < -180) deg += 360;
    return deg;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool starts_with(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

bool is_number(const std::string& s) {
    if (s.size() > 4) return false;
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// The text a button shows: its own, or that of a label inside it.
std::string button_text(const GameObject& o) {
    if (o.ui() && !o.ui()->text.empty()) return o.ui()->text;
    for (const GameObject* c : o.children())
        if (c->active() && c->ui() && !c->ui()->text.empty()) return c->ui()->text;
    return {};
}

// Where a point of the world shows on the screen, as the main camera sees it.
std::optional<vec2> on_screen(const engine::World& world, vec2 screen, vec3 p) {
    const GameObject* cam = world.main_camera();
    if (!cam) return std::nullopt;
    const engine::Camera defaults;
    const engine::Camera& c = cam->camera() ? *cam->camera() : defaults;
    if (!(screen.x > 0) || !(screen.y > 0)) return std::nullopt;
    const vec3 local = glm::inverse(cam->rotation()) * (p - cam->position());
    if (local.z <= c.near_plane) return std::nullopt;
    const float tan_half = std::tan(glm::radians(c.fov) * 0.5f);
    const vec2 ndc(local.x / local.z / (tan_half * screen.x / screen.y),
                   local.y / local.z / tan_half);
    if (std::fabs(ndc.x) > 0.98f || std::fabs(ndc.y) > 0.98f) return std::nullopt;
    return (ndc + 1.0f) * 0.5f * screen;
}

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

const char* const kWeaponButton[] = {"knife", "pistol", "rifle", "shotgun", "bombs"};

}  // namespace

struct Bot::Seen {
    std::string scene;
    float time = 0;
    struct Button {
        const GameObject* object;
        std::string text;  // lower case
        vec2 at;
        bool green;
    };
    std::vector<Button> buttons;
    bool sticks = false;  // the on-foot controls are on screen
    const GameObject* player = nullptr;
    vec2 pos{0};
    float height = 0;
    vec2 facing{0, 1};
    vec2 right{1, 0};
    float yaw = 0;
    std::vector<vec2> zombies;
    std::vector<char> fat;  // by zombie: the wide, slow-dying kind
    std::vector<vec2> pickups;
    std::vector<vec2> lives;  // life pick-ups, worth a detour only when hurt
    std::vector<vec2> crates;
    std::vector<vec2> doors;
    std::vector<vec2> hazards;  // drums and acid
    std::vector<vec2> drums;
    bool finish = false;
    bool finish_open = false;
    vec2 finish_at{0};
    float life = 1;
    bool life_seen = false;
    std::string weapon_line;  // lower case
    // The HUD's count of each weapon (pistol, rifle, shotgun, bombs at 1 to 4), as last shown
    // while that weapon was in hand; -1 before it ever was.
    int ammo[5] = {-1, -1, -1, -1, -1};
    const engine::World* world = nullptr;
    vec2 screen{1280, 720};

    const Button* button(const char* text) const {
        for (auto& b : buttons)
            if (b.text == text) return &b;
        return nullptr;
    }
};

Bot::Bot(std::uint64_t seed) : rng_(seed * 0x9E3779B97F4A7C15ull + 1) {}

void Bot::see(const engine::World& world, const ui::Layout& layout, Seen& s) const {
    s.world = &world;
    s.scene = world.scene_name();
    s.time = world.time().time;
    for (const ui::Box& b : layout.boxes()) {
        const GameObject* o = b.object;
        if (!o || !o->active() || !o->ui()) continue;
        const engine::UiElement& ui = *o->ui();
        if (!ui.stick_x.empty() || !ui.stick_y.empty()) s.sticks = true;
        if (!ui.has_button) continue;
        const bool green = ui.has_image && ui.image.y > 0.9f && ui.image.x < 0.1f;
        s.buttons.push_back({o, lower(button_text(*o)), b.center, green});
        if (o->name() == "weapon_name") s.weapon_line = lower(ui.text);
    }
    for (const ui::Box& b : layout.boxes()) {
        const GameObject* o = b.object;
        if (o && o->active() && o->ui() && o->ui()->has_text && o->name() == "weapon_name")
            s.weapon_line = lower(o->ui()->text);
        if (o && o->active() && o->ui() && o->ui()->has_text) {
            static const char* const kCounts[] = {"ammo_pistol", "ammo_rifle", "ammo_shot",
                                                  "ammo_bom"};
            for (int w = 1; w < 5; ++w) {
                const std::string& t = o->ui()->text;
                if (o->name() == kCounts[w - 1] && is_number(t)) s.ammo[w] = std::stoi(t);
            }
        }
        if (o && o->active() && o->name() == "lifebar") {
            s.life = o->local_scale().x;
            s.life_seen = true;
        }
    }

    s.player = world.find("Player");
    if (s.player) {
        s.pos = flat(s.player->position());
        s.height = s.player->position().y;
        vec2 f = flat(s.player->forward());
        if (glm::length(f) > 1e-4f) f = glm::normalize(f);
        s.facing = f;
        s.right = vec2(f.y, -f.x);
        s.yaw = yaw_of(f);
    }
    for (auto& sp : world.objects()) {
        const GameObject& o = *sp;
        if (o.parent() || !o.active() || o.removed()) continue;
        const std::string& n = o.name();
        const vec2 p = flat(o.position());
        if (n == "enemy" || n == "enemywall") {  // one that sees a wall ahead looks the same
            s.zombies.push_back(p);
            // The fat kind is plain to see: a body half as wide again.
            bool wide = false;
            for (auto& c : o.colliders())
                if (!c->trigger() && c->radius * std::fabs(o.lossy_scale().x) > 0.5f) wide = true;
            s.fat.push_back(wide);
        } else if (starts_with(n, "pick_")) {
            if (n == "pick_life")
                s.lives.push_back(p);
            else
                s.pickups.push_back(p);
        } else if (n == "crate") {
            s.crates.push_back(p);
        } else if (n.find("door") != std::string::npos) {
            s.doors.push_back(p);
        } else if (n.find("drum") != std::string::npos) {
            s.drums.push_back(p);
            s.hazards.push_back(p);
        } else if (n.find("acid") != std::string::npos || o.tag() == "acid") {
            s.hazards.push_back(p);
        } else if (n == "finish") {
            s.finish = true;
            s.finish_at = p;
            const engine::Renderer* r = o.renderer();
            s.finish_open = r ? r->emission.y > r->emission.x : true;
        }
    }
}

bool Bot::tap(vec2 at, BotInput& in) {
    if (tap_at_ || tap_cooldown_ > 0) return false;
    tap_at_ = at;
    tap_frames_ = 0;
    (void)in;
    return true;
}

bool Bot::is_level(const std::string& scene) const {
    return is_number(scene) && std::stoi(scene) >= 1 && std::stoi(scene) <= levels_;
}

BotInput Bot::think(const engine::World& world, const ui::Layout& layout, vec2 screen) {
    ++frame_;
    BotInput in;
    Seen s;
    s.screen = screen;
    see(world, layout, s);
    if (s.scene != scene_) {
        // A new screen: whatever the old one was doing is over.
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
    ++scene_frame_;
    if (tap_cooldown_ > 0) --tap_cooldown_;
    if (s.life_seen) life_ = s.life;

    if (is_level(s.scene))
        level(world, s, in);
    else
        menus(s, in);

    // The finger: lifted from whatever it held (the car's pedal), down for three frames, lifted
    // again, then a rest before the next tap.
    if (tap_at_) {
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
    return in;
}

void Bot::end_level(const Seen& s, bool won) {
    BotLevelResult r;
    r.level = playing_level_;
    r.won = won;
    r.seconds = s.time - play_started_;
    r.life = life_;
    r.attempts = attempts_;
    r.revived = revived_;
    revived_ = 0;
    offered_ = false;
    playing_ = false;
    won_panel_ = false;
    if (won) {
        if (is_number(r.level)) last_won_ = std::max(last_won_, std::stoi(r.level));
        attempts_ = 0;
    }
    results_.push_back(r);
    just_ended_ = r;
}

void Bot::menus(const Seen& s, BotInput& in) {
    const bool map = s.scene == "Levels";
    if (map) {
        // The level to play is the highest one unlocked (its lock is off), on whichever page of
        // the map it is; a page whose levels are all open may have more behind it.
        int lo = 1000, hi = 0, buttons = 0;
        bool all_open = true;
        std::map<int, const GameObject*> shown;
        for (auto& sp : s.world->objects()) {
            const std::string& n = sp->name();
            if (!starts_with(n, "level") || !is_number(n.substr(5))) continue;
            const int k = std::stoi(n.substr(5));
            buttons = std::max(buttons, k);
            if (!sp->active() || sp->removed()) continue;
            const GameObject* lock = sp->find_child("lock");
            const bool open = !(lock && lock->active());
            shown[k] = sp.get();
            lo = std::min(lo, k);
            hi = std::max(hi, k);
            if (open)
                map_best_ = std::max(map_best_, k);
            else
                all_open = false;
        }
        if (buttons > 0) levels_ = buttons;
        if (scene_frame_ < 30) return;  // let the map settle
        const GameObject* button = nullptr;
        int page = 0;  // +1 next page, -1 previous
        if (last_won_ >= levels_) {
            // Every level won: the map's ending tile is what is left to tap.
            for (auto& sp : s.world->objects())
                if (sp->active() && !sp->removed() && sp->name() == "ending") button = sp.get();
            if (!button) page = 1;
        } else {
            const int want = std::max(map_best_, last_won_ + 1);
            if (all_open && hi == map_best_ && hi < levels_ && !map_looked_ahead_) {
                map_looked_ahead_ = true;
                page = 1;
            } else if (shown.count(want)) {
                button = shown[want];
            } else if (!shown.empty()) {
                page = want > hi ? 1 : -1;
            }
        }
        if (button) {
            if (auto at = on_screen(*s.world, s.screen, button->position())) tap(*at, in);
        } else if (page != 0) {
            if (const GameObject* turn = s.world->find(page > 0 ? "next_page" : "prev_page"))
                if (auto at = on_screen(*s.world, s.screen, turn->position())) tap(*at, in);
        }
        return;
    }
    // After the last level: its cut-scene, then the ending (or the title) closes the campaign.
    if (last_won_ >= levels_ && scene_frame_ > 180 &&
        (s.scene == "Home" || scenes_after_last_ >= 2 || scene_frame_ > 3600))
        finished_ = true;
    if (const auto* b = s.button("play")) {
        tap(b->at, in);
        return;
    }
    // A cut-scene that has run long enough may be skipped, as a player would.
    if (scene_frame_ > 2400)
        if (const auto* b = s.button("skip")) tap(b->at, in);
}

void Bot::level(const engine::World& world, const Seen& s, BotInput& in) {
    if (const auto* b = s.button("start")) {
        if (tap(b->at, in)) {
            // A fresh start of the level (also after a retry, which keeps the scene's name).
            for (bool& e : weapon_empty_) e = false;
            weapon_wanted_ = -1;
            pickups_seen_ = -1;
            path_.clear();
            grid_frame_ = -1000;
            given_up_.clear();
            crates_done_.clear();
            car_home_.reset();
            car_best_ = 1e9f;
            car_pos_ = s.pos;
            car_time_ = s.time;
            car_speed_ = 0;
            patrol_end_ = 0;
            crate_frames_ = 0;
            bomb_until_ = -1000;
            offered_ = false;
            revived_ = 0;
            if (!playing_ || playing_level_ != s.scene) {
                playing_level_ = s.scene;
                ++attempts_;
            }
            playing_ = true;
            play_started_ = s.time;
        }
        return;
    }
    if (const auto* b = s.button("next level")) {
        won_panel_ = true;
        tap(b->at, in);
        return;
    }
    if (const auto* b = s.button("retry")) {
        won_panel_ = false;
        if (playing_) end_level(s, false);
        tap(b->at, in);
        return;
    }
    if (const auto* b = s.button("resume")) {
        tap(b->at, in);
        return;
    }
    if (const auto* b = s.button("watch a video")) {
        // Down, and a second chance offered: watched to its end, the video brings us back.
        if (tap(b->at, in)) offered_ = true;
        return;
    }
    if (!s.player) return;  // down: nothing to steer
    if (offered_) {
        offered_ = false;
        ++revived_;
    }
    if (frame_ - grid_frame_ > 30) rebuild_grid(world, s);
    if (s.sticks)
        on_foot(s, in);
    else
        drive(s, in);
}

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

void Bot::on_foot(const Seen& s, BotInput& in) {
    // The dead that matter now: near and in plain sight.
    struct Near {
        vec2 p;
        float d;
        bool fat;
    };
    std::vector<Near> near;
    for (std::size_t i = 0; i < s.zombies.size(); ++i) {
        const float d = glm::length(s.zombies[i] - s.pos);
        if (d < 10.0f && in_sight(s.pos, s.zombies[i]))
            near.push_back({s.zombies[i], d, i < s.fat.size() && s.fat[i]});
    }

    // The zombie to deal with first: near, in plain sight, and little to turn for.
    const vec2* foe = nullptr;
    bool foe_fat = false;
    float foe_d = 1e9f, foe_cost = 1e9f;
    for (std::size_t i = 0; i < s.zombies.size(); ++i) {
        const vec2& z = s.zombies[i];
        const float d = glm::length(z - s.pos);
        if (d > 19.0f || !in_sight(s.pos, z)) continue;
        const float turn = std::fabs(wrap(yaw_of(z - s.pos) - s.yaw));
        const float cost = d + turn / 30.0f;
        if (cost < foe_cost) {
            foe = &z;
            foe_d = d;
            foe_cost = cost;
            foe_fat = i < s.fat.size() && s.fat[i];
        }
    }

    // A bunch of them a throw away: a hand bomb, aimed at the middle of the bunch.
    std::optional<vec2> bunch;
    if (loaded(s, 4)) {
        int best_n = 0;
        for (const Near& a : near) {
            if (a.d < 3.0f || a.d > 8.5f) continue;
            int n = 0;
            vec2 mid(0);
            for (const Near& b : near)
                if (glm::length(b.p - a.p) < 2.8f) {
                    ++n;
                    mid += b.p;
                }
            const bool worth = n >= 2 || (a.fat && life_ < 0.5f) || (near.size() >= 3);
            if (worth && n > best_n) {
                best_n = n;
                bunch = mid / static_cast<float>(n);
            }
        }
    }
    if (bunch) bomb_until_ = frame_ + 90;
    int want = best_gun(s, foe && foe_fat);
    if (frame_ < bomb_until_ && loaded(s, 4)) want = 4;
    choose_weapon(s, foe ? want : best_gun(s, false), in);
    const int held = held_weapon(s);
    const bool knife = held <= 0;
    const bool bombs = held == 4;
    vec2 move(0);
    float want_yaw = s.yaw;
    bool have_yaw = false;
    why_ = "nothing";
    if (foe) {
        why_ = bombs ? "bomb" : "foe";
        const vec2 aim_at = bombs && bunch ? *bunch : *foe;
        goal_ = aim_at;
        // Aim from the muzzle, which sits a little to the right of the body.
        const vec2 muzzle = s.pos + s.right * (knife ? 0.0f : 0.28f);
        want_yaw = yaw_of(aim_at - muzzle);
        have_yaw = true;
        const float err = std::fabs(wrap(want_yaw - s.yaw));
        const float hit_angle = std::atan2(0.35f, std::max(foe_d, 0.5f)) * 180.0f / kPi;
        // A drum near the line of fire would blow up in our face.
        bool drum_in_way = false;
        for (vec2 d : s.drums) {
            const vec2 ab = aim_at - s.pos;
            const float t = std::clamp(glm::dot(d - s.pos, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            if (glm::length(s.pos + ab * t - d) < 1.2f && glm::length(d - s.pos) < 6.0f)
                drum_in_way = true;
        }
        if (knife) {
            in.fire = foe_d < 3.0f && err < 25.0f;
            if (foe_d > 1.1f) {
                vec2 d;
                if (steer_to(s, *foe, d)) move = d;
            }
        } else {
            if (bombs)
                in.fire = err < 12.0f;
            else
                in.fire = err < std::max(hit_angle, 1.5f) + 1.0f && !drum_in_way;
            // Keep out of reach of their hands: back off, firing, from all of them at once,
            // the nearer the more, and more so from the fat kind, which takes long to drop.
            vec2 away(0);
            float closest = 1e9f;
            for (const Near& z : near) {
                const float keep = z.fat ? 7.5f : 6.0f;
                if (z.d >= keep) continue;
                closest = std::min(closest, z.d);
                away += glm::normalize(s.pos - z.p) * (keep - z.d) / keep;
            }
            if (err > 25.0f && foe_d < 8.0f) {
                away += glm::normalize(s.pos - *foe) * 0.5f;
                closest = std::min(closest, foe_d);
            }
            if (glm::length(away) > 1e-3f) {
                const vec2 d = retreat(s, glm::normalize(away));
                if (glm::length(d) > 0) move = d;
            }
            why_ = bombs ? "bomb" : closest < 1e8f ? "back off" : "foe";
        }
    } else {
        vec2 goal;
        bool have_goal = false;
        float best = 1e9f;
        // Pick-ups close by first (not those it has already failed to reach).
        // Hurt, a life pick-up is worth going out of the way for, before ammunition.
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
        // A crate not yet opened when a weapon has run dry: stand in it until it opens.
        bool dry = false;
        for (int w = 1; w < 5; ++w) dry = dry || weapon_empty_[w];
        if (!have_goal && (dry || knife)) {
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
        }
        if (!have_goal && s.finish && (s.finish_open || s.zombies.empty())) {
            goal = s.finish_at;
            have_goal = true;
            why_ = "finish";
        }
        if (!have_goal) {
            for (vec2 z : s.zombies) {
                const float d = glm::length(z - s.pos);
                if (d < best) {
                    best = d;
                    goal = z;
                    have_goal = true;
                    why_ = "hunt";
                }
            }
        }
        if (!have_goal && s.finish) {
            goal = s.finish_at;  // nothing in sight: walk on, the spawners wake as we pass
            have_goal = true;
            why_ = "walk on";
        }
        if (have_goal) {
            if (glm::length(goal - goal_) > 0.5f) {
                goal_ = goal;
                goal_frame_ = frame_;
            } else if (frame_ - goal_frame_ > 600) {
                given_up_.push_back(goal);  // ten seconds without getting it
                goal_frame_ = frame_;
            }
            vec2 d;
            if (steer_to(s, goal, d)) {
                move = d;
                want_yaw = yaw_of(d);
                have_yaw = true;
            }
        }
    }

    // Stuck against something: walk a little way somewhere else.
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

    if (have_yaw) {
        const float e = wrap(want_yaw - s.yaw);
        in.look_x = std::clamp(e / 12.0f, -1.0f, 1.0f);
    }
    if (glm::length(move) > 0) {
        // The move stick works in the soldier's own frame.
        in.move_x = glm::dot(move, s.right);
        in.move_y = glm::dot(move, s.facing);
    }
}

void Bot::drive(const Seen& s, BotInput& in) {
    if (s.time > car_time_) {
        car_speed_ = glm::length(s.pos - car_pos_) / (s.time - car_time_);
        car_pos_ = s.pos;
        car_time_ = s.time;
    }
    vec2 goal = s.finish ? s.finish_at : s.pos + s.facing * 10.0f;
    if (!car_home_) car_home_ = s.pos;
    if (s.finish && !s.finish_open && !s.zombies.empty()) {
        // A closed finish waits for the dead to go; they give up on a car far enough away, so
        // drive up and down the road, past the finish and back, until they have.
        const vec2 ends[2] = {s.finish_at, *car_home_};
        if (glm::length(ends[patrol_end_] - s.pos) < 4.0f) patrol_end_ = 1 - patrol_end_;
        goal = ends[patrol_end_];
    }
    // No nearer the goal for two seconds (pressed against something, or circling it): back
    // off turning one way, then the other way next time, and go on.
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
    if (unstick_frames_ > 0) {
        --unstick_frames_;
        in.finger = vec2(s.screen.x * (unstick_frames_ > 25 ? 0.75f : 0.25f), s.screen.y * 0.5f);
        in.tilt = vec3(unstick_dir_.x, 0, -1);
        return;
    }
    goal_ = goal;
    why_ = patrol_end_ || (s.finish && !s.finish_open) ? "shake them off" : "finish";
    vec2 d;
    if (!steer_to(s, goal, d)) return;
    const float e = wrap(yaw_of(d) - s.yaw);
    const vec2 screen = s.screen;
    // Speed as seen from the last frames; slow down where a wide turn would miss the goal.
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
