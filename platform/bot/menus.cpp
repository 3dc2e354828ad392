// The campaign's flow as the bot walks it: the title and cut-scenes, the map's pages and which
// level to tap, the level's start, win, retry and second-chance panels, and the score of each
// level as it ends.
#include <algorithm>
#include <map>

#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "platform/bot/perception.h"

namespace bot {

using engine::GameObject;

// The level buttons the map shows on its current page.
struct MapPage {
    std::map<int, const GameObject*> shown;
    int hi = 0;         // highest level shown
    int buttons = 0;    // level buttons in all, shown or not
    int best_open = 0;  // highest level shown unlocked
    bool all_open = true;
};

namespace {

MapPage read_map(const engine::World& world) {
    MapPage m;
    for (auto& sp : world.objects()) {
        const std::string& n = sp->name();
        if (!starts_with(n, "level") || !is_number(n.substr(5))) continue;
        const int k = std::stoi(n.substr(5));
        m.buttons = std::max(m.buttons, k);
        if (!sp->active() || sp->removed()) continue;
        const GameObject* lock = sp->find_child("lock");
        const bool open = !(lock && lock->active());
        m.shown[k] = sp.get();
        m.hi = std::max(m.hi, k);
        if (open)
            m.best_open = std::max(m.best_open, k);
        else
            m.all_open = false;
    }
    return m;
}

}  // namespace

bool Bot::is_level(const std::string& scene) const {
    if (scene == "horde") return true;
    return is_number(scene) && std::stoi(scene) >= 1 && std::stoi(scene) <= levels_;
}

void Bot::menus(const Seen& s, BotInput& in) {
    if (s.scene == "Levels") {
        map(s, in);
        return;
    }
    if (s.scene == "Shop") {
        shop(s, in);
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

void Bot::map(const Seen& s, BotInput& in) {
    const MapPage m = read_map(*s.world);
    map_best_ = std::max(map_best_, m.best_open);
    if (m.buttons > 0) levels_ = m.buttons;
    if (scene_frame_ < 30) return;  // let the map settle
    if (wants_shop())
        if (const auto* b = s.button("shop")) {
            tap(b->at, in);
            return;
        }
    int page = 0;  // +1 next page, -1 previous
    if (const GameObject* button = map_choice(s, m, page)) {
        if (auto at = on_screen(*s.world, s.screen, button->position())) tap(*at, in);
    } else if (page != 0) {
        if (const GameObject* turn = s.world->find(page > 0 ? "next_page" : "prev_page"))
            if (auto at = on_screen(*s.world, s.screen, turn->position())) tap(*at, in);
    }
}

// The level to play is the highest one unlocked (its lock is off), on whichever page of the map
// it is; a page whose levels are all open may have more behind it. Null with `page` set when
// the map should turn a page instead.
const GameObject* Bot::map_choice(const Seen& s, const MapPage& m, int& page) {
    if (last_won_ >= levels_) {
        // Every level won: the map's ending tile is what is left to tap.
        const GameObject* button = nullptr;
        for (auto& sp : s.world->objects())
            if (sp->active() && !sp->removed() && sp->name() == "ending") button = sp.get();
        if (!button) page = 1;
        return button;
    }
    const int want = std::max(map_best_, last_won_ + 1);
    if (m.all_open && m.hi == map_best_ && m.hi < levels_ && !map_looked_ahead_) {
        map_looked_ahead_ = true;
        page = 1;
    } else if (auto it = m.shown.find(want); it != m.shown.end()) {
        return it->second;
    } else if (!m.shown.empty()) {
        page = want > m.hi ? 1 : -1;
    }
    return nullptr;
}

void Bot::level(const engine::World& world, const Seen& s, BotInput& in) {
    if (const auto* b = s.button("start")) {
        if (tap(b->at, in)) restart_level(s);
        return;
    }
    if (const auto* b = s.button("to the map")) {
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
    if (s.sticks) {
        on_foot(s, in);
        return;
    }
    if (style_ == Style::camp) {
        // In the car too: sit still while any of the dead are close.
        for (engine::vec2 z : s.zombies)
            if (glm::length(z - s.pos) < 15.0f) seen_dead_ = frame_;
        if (frame_ - seen_dead_ < 480) return;
    }
    drive(s, in);
}

// A fresh start of the level (also after a retry, which keeps the scene's name).
void Bot::restart_level(const Seen& s) {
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

}  // namespace bot
