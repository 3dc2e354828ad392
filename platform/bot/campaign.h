#pragma once
// The whole campaign played headless by the bot, from the first scene of the build list until
// the ending is reached or the frames run out:
//
//   zedfront-sim --bot --content DIR --data DIR [--seed N] [--frames N] [--dt S]
//                [--store-int KEY=N]... [--store-float KEY=X]... [--bot-shop]
//
// prints one row a level (level, seed, won, game seconds, life left, coins banked, attempts).
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/bot/driver.h"

namespace bot {

struct CampaignOptions {
    std::string content, data;
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    std::int64_t max_frames = 60 * 60 * 60;  // an hour of game at 60 frames a second
    std::ostream* log = nullptr;             // the bot's status every half second, when set
    int last_level = 0;  // stop once this level is won and banked (0: play on to the ending)
    Style style = Style::careful;
    bool shop = false;  // between levels, spend the banked coins in the shop
    // Play one attempt of one level only: the run ends when that level ends or the soldier goes
    // down in it (the row then says lost).
    bool one_attempt = false;
    std::string profile;                 // the frames' phases as a Chrome trace here (empty: none)
    std::int64_t profile_frames = 3600;  // how many frames from the start it holds
    std::string scene;  // start in this scene instead of the build list's first (the horde)
    // Stored keys written before the first frame, as a saved game holds them (to start later on).
    std::vector<std::pair<std::string, std::variant<std::int32_t, float>>> store;
};

struct CampaignResult {
    std::vector<Row> rows;
    bool finished = false;  // the ending was reached after the last level
    std::int64_t frames = 0;
    std::string error;  // content or store trouble; nothing was played
    // What the store said while the bot played, and why its last save failed (empty: saved).
    std::vector<std::string> store_warnings;
    std::string not_saved;
    // A scene played on its own (the horde): the best wave and score the store holds after it,
    // and the game seconds played.
    int wave = 0, score = 0;
    float seconds = 0;
};

CampaignResult play_campaign(const CampaignOptions& o);

}  // namespace bot
