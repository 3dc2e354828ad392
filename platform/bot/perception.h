#pragma once
// What the bot makes of one frame: the screen's buttons and HUD, and the world's objects as a
// player tells them apart by look. Shared by the bot's own files only.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "platform/bot/bot.h"

namespace bot {

constexpr float kPi = 3.14159265f;

inline float yaw_of(engine::vec2 d) {
    return std::atan2(d.x, d.y) * 180.0f / kPi;
}

inline float wrap(float deg) {
    while (deg > 180) deg -= 360;
    while (deg < -180) deg += 360;
    return deg;
}

inline bool starts_with(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

// A short count or level number as the screen or a scene name shows it.
inline bool is_number(const std::string& s) {
    if (s.size() > 4) return false;
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// The last number written in a line of text ("TOTAL COINS : 120" is 120), or -1 for none.
float last_number(const std::string& text);

// Where a point of the world shows on the screen, as the main camera sees it.
std::optional<engine::vec2> on_screen(const engine::World& world, engine::vec2 screen,
                                      engine::vec3 p);

// One frame as the bot saw it.
struct Seen {
    std::string scene;
    float time = 0;
    struct Button {
        const engine::GameObject* object;
        std::string text;  // lower case
        engine::vec2 at;
        bool green;
        float price;  // the coins its price line asks (the shop's buttons), or -1
    };
    std::vector<Button> buttons;
    bool sticks = false;  // the on-foot controls are on screen
    const engine::GameObject* player = nullptr;
    engine::vec2 pos{0};
    float height = 0;
    engine::vec2 facing{0, 1};
    engine::vec2 right{1, 0};
    float yaw = 0;
    std::vector<engine::vec2> zombies;
    std::vector<char> fat;  // by zombie: the wide, slow-dying kind
    std::vector<engine::vec2> pickups;
    std::vector<engine::vec2> lives;  // life pick-ups, worth a detour only when hurt
    std::vector<engine::vec2> crates;
    std::vector<engine::vec2> doors;
    std::vector<engine::vec2> hazards;  // drums and acid
    std::vector<engine::vec2> drums;
    // A boss's slam area, marked on the ground while it winds up.
    struct Slam {
        engine::vec2 at, fwd;  // the area's middle and the way the boss faces
        float half_len, half_w;
    };
    std::vector<Slam> slams;
    bool finish = false;
    bool finish_open = false;
    engine::vec2 finish_at{0};
    float life = 1;
    bool life_seen = false;
    float coins = -1;         // the banked coins a menu shows, or -1
    std::string weapon_line;  // lower case
    // The HUD's count of each weapon (pistol, rifle, shotgun, bombs at 1 to 4), as last shown
    // while that weapon was in hand; -1 before it ever was.
    int ammo[5] = {-1, -1, -1, -1, -1};
    const engine::World* world = nullptr;
    engine::vec2 screen{1280, 720};

    const Button* button(const char* text) const {
        for (auto& b : buttons)
            if (b.text == text) return &b;
        return nullptr;
    }
};

// The dead that matter on foot, sized up from what is seen.
struct Threats {
    struct Near {
        engine::vec2 p;
        float d;
        bool fat;
    };
    std::vector<Near> near;  // near and in plain sight
    // The one to deal with first: near, in plain sight, and little to turn for.
    std::optional<engine::vec2> foe;
    bool foe_fat = false;
    float foe_d = 1e9f;
    std::optional<engine::vec2> bunch;  // the middle of a bunch a throw away
};

// Where the legs and the eyes want to go this frame, on foot.
struct Stride {
    engine::vec2 move{0};
    float want_yaw = 0;
    bool have_yaw = false;
};

}  // namespace bot
