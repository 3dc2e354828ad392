#pragma once
// A bot that plays the campaign as a player would: it looks at what the screen shows (where the
// visible objects are and what they are called, the HUD's texts and bars, the buttons on screen)
// and answers with a player's input only (the two sticks, the fire button, one finger, the tilt).
// It never calls into components and never writes to the world; the caller feeds its answer to
// the input layer before the frame runs. Deterministic for a seed.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "platform/bot/bot_grid.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace ui {
class Layout;
}

namespace bot {

struct Seen;     // one frame as the bot saw it (perception.h)
struct Threats;  // the dead that matter on foot (perception.h)
struct Stride;   // where the legs and eyes want to go on foot (perception.h)
struct MapPage;  // the level buttons on the map's page (menus.cpp)
struct Offer;    // one of the shop's buttons as read off the screen (shop.cpp)

// What the bot's hands do this frame.
struct BotInput {
    float move_x = 0, move_y = 0;        // the move stick ("joyX", "joyY")
    float look_x = 0, look_y = 0;        // the look stick ("JOYXm", "JOYYm")
    bool fire = false;                   // the fire button ("shoot")
    engine::vec3 tilt{0, 0, -1};         // the phone lying flat
    std::optional<engine::vec2> finger;  // a finger on the screen at this pixel
};

// One level as the bot saw it end.
struct BotLevelResult {
    std::string level;
    bool won = false;
    float seconds = 0;  // game seconds from the start button to the end
    float life = 0;     // the life bar's fill at the end
    int attempts = 1;
    int revived = 0;  // second chances taken in the attempt that ended it
};

// How it plays a level on foot. Careful sizes up, backs off and detours for pick-ups; rush
// walks at the dead with the trigger held and never backs off; camp holds its ground while any
// of the dead are about and walks on only when none has been seen for eight seconds.
enum class Style { careful, rush, camp };

// "careful", "rush" or "camp"; false for any other name.
bool parse_style(const std::string& name, Style& style);

class Bot {
public:
    // With `shops`, between levels it goes from the map to the shop and spends its coins.
    explicit Bot(std::uint64_t seed, Style style = Style::careful, bool shops = false);

    // Looks at the world (read only) and the screen UI as laid out on a screen of `screen`
    // pixels; returns this frame's input.
    BotInput think(const engine::World& world, const ui::Layout& layout, engine::vec2 screen);

    // What the bot saw and did last frame, in a few words (for watching a run go wrong).
    const std::string& status() const { return status_; }

    // The campaign is over: the ending was reached after the last level.
    bool finished() const { return finished_; }
    const std::vector<BotLevelResult>& results() const { return results_; }
    int last_won() const { return last_won_; }  // the highest level number won so far
    // It went down in the level it is playing (a second chance was asked for).
    bool went_down() const { return offered_ || revived_ > 0; }
    // The level that ended since the last call, if one did.
    std::optional<BotLevelResult> take_ended() {
        auto r = just_ended_;
        just_ended_.reset();
        return r;
    }

private:
    // The frame (bot.cpp): see, answer, move the finger, say what it did.
    void new_scene(const Seen& s);
    bool tap(engine::vec2 at, BotInput& in);
    void move_finger(BotInput& in);
    void write_status(const Seen& s, const BotInput& in);
    void on_foot(const Seen& s, BotInput& in);
    void rush(const Seen& s, const Threats& t, int held, BotInput& in, Stride& st);
    void dodge(const Seen& s, Stride& st);
    void camp(const Seen& s, const Threats& t, int held, BotInput& in, Stride& st);

    // What it sees (perception.cpp).
    void see(const engine::World& world, const ui::Layout& layout, Seen& s) const;

    // Menus and the campaign's flow (menus.cpp).
    void menus(const Seen& s, BotInput& in);
    void map(const Seen& s, BotInput& in);
    const engine::GameObject* map_choice(const Seen& s, const MapPage& m, int& page);
    void level(const engine::World& world, const Seen& s, BotInput& in);
    void restart_level(const Seen& s);
    void end_level(const Seen& s, bool won);

    // The shop between levels (shop.cpp).
    bool wants_shop() const;
    void shop(const Seen& s, BotInput& in);
    int favourite_weapon() const;
    const Offer* choose_offer(const std::vector<Offer>& offers, float coins) const;

    // How it fights (fight.cpp).
    Threats size_up(const Seen& s) const;
    int arm(const Seen& s, const Threats& t, BotInput& in);  // returns the weapon in hand
    void fight(const Seen& s, const Threats& t, int held, BotInput& in, Stride& st);
    bool back_off(const Seen& s, const Threats& t, float err, Stride& st) const;
    void choose_weapon(const Seen& s, int want, BotInput& in);
    int held_weapon(const Seen& s) const;
    bool loaded(const Seen& s, int weapon) const;  // owned, and not known to be empty
    int best_gun(const Seen& s, bool fat) const;

    // Where it goes (navigation.cpp).
    void rebuild_grid(const engine::World& world, const Seen& s);
    bool in_sight(engine::vec2 from, engine::vec2 to) const;
    bool steer_to(const Seen& s, engine::vec2 goal, engine::vec2& dir);
    engine::vec2 retreat(const Seen& s, engine::vec2 away) const;
    void roam(const Seen& s, bool knife, Stride& st);
    bool choose_goal(const Seen& s, bool knife, engine::vec2& goal);
    bool pickup_goal(const Seen& s, engine::vec2& goal);
    bool crate_goal(const Seen& s, engine::vec2& goal);
    void unstick(const Seen& s, engine::vec2& move);

    // How it drives (drive.cpp).
    void drive(const Seen& s, BotInput& in);
    void clock_car(const Seen& s);
    engine::vec2 road_goal(const Seen& s);
    bool back_out(const Seen& s, engine::vec2 goal, BotInput& in);
    void pedals(const Seen& s, engine::vec2 goal, engine::vec2 dir, BotInput& in) const;

    Style style_;
    bool shops_ = false;
    int shopped_after_ = 0;             // the last level won when it last went shopping
    std::int64_t held_frames_[5] = {};  // frames on foot with each weapon in hand
    std::int64_t seen_dead_ = -100000;  // the last frame any of the dead were in sight (camp)
    std::string status_;
    const char* why_ = "";  // what it is after
    float life_ = 1;        // the life bar as last seen
    std::mt19937_64 rng_;
    std::int64_t frame_ = 0;
    std::string scene_;
    std::int64_t scene_frame_ = 0;  // frames since this scene loaded

    // The finger: a tap holds it down for a few frames, then lifts it.
    std::optional<engine::vec2> tap_at_;
    int tap_frames_ = 0;
    int tap_cooldown_ = 0;

    // Campaign.
    bool is_level(const std::string& scene) const;
    int levels_ = 12;   // buttons on the map
    int map_best_ = 0;  // the highest level seen unlocked on this visit of the map
    bool map_looked_ahead_ = false;
    int scenes_after_last_ = 0;
    bool won_panel_ = false;
    int last_won_ = 0;  // highest level number won
    int attempts_ = 0;
    bool playing_ = false;
    bool offered_ = false;  // the second-chance video was asked for
    int revived_ = 0;
    float play_started_ = 0;
    std::string playing_level_;
    bool finished_ = false;
    std::vector<BotLevelResult> results_;
    std::optional<BotLevelResult> just_ended_;

    // Level.
    BotGrid grid_;
    std::int64_t grid_frame_ = -1000;
    std::vector<engine::vec2> path_;
    engine::vec2 path_goal_{1e9f};
    std::int64_t path_frame_ = -1000;
    bool at_door_ = false;
    engine::vec2 last_pos_{0};
    std::int64_t moved_frame_ = 0;
    int unstick_frames_ = 0;
    engine::vec2 unstick_dir_{0};
    int weapon_wanted_ = -1;
    std::int64_t weapon_tapped_ = -1000;
    std::int64_t bomb_until_ = -1000;  // a bunch was seen: bombs in hand until then
    bool weapon_empty_[5] = {false, false, false, false, false};
    int pickups_seen_ = -1;
    std::vector<engine::vec2> given_up_;     // goals it could not reach
    std::vector<engine::vec2> crates_done_;  // crates it has stood in until they opened
    int crate_frames_ = 0;
    std::optional<engine::vec2> car_home_;  // where the car started
    int patrol_end_ = 0;
    engine::vec2 car_pos_{0};
    float car_time_ = 0, car_speed_ = 0;
    float car_best_ = 1e9f;  // nearest it has come to the goal
    engine::vec2 car_goal_{1e9f};
    engine::vec2 goal_{1e9f};
    std::int64_t goal_frame_ = 0;
};

}  // namespace bot
