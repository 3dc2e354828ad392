#pragma once
// Puts the bot's hands on a running game: its finger goes through the screen UI (ui::Touch, laid
// out as the window lays it out), its sticks, fire button and tilt into the input model, as an
// input script's lines would. Also keeps the campaign's score card, one row a level.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "platform/bot/bot.h"

namespace engine {
class World;
}
namespace ui {
class Layout;
class Touch;
}  // namespace ui

namespace bot {

struct Row {
    std::string level;
    std::uint64_t seed = 0;
    bool won = false;
    float seconds = 0;
    float life = 0;
    float coins = 0;  // banked by this level
    int attempts = 1;
    int revived = 0;  // second chances taken on the way (a video watched, full life again)
};

// The finger's state, so a press, a drag and a lift are told apart.
class Hands {
public:
    // Applies `in` to the world's input; the finger through `touch`.
    void apply(const BotInput& in, engine::World& world, ui::Touch& touch);
    // The sticks, the fire button and the tilt only (a back end that moves the finger itself).
    static void sticks(const BotInput& in, engine::World& world);

private:
    std::optional<engine::vec2> finger_;
};

class Driver {
public:
    explicit Driver(std::uint64_t seed, Style style = Style::careful, bool shops = false)
        : bot_(seed, style, shops), seed_(seed) {}
    // Before World::frame, after touch.begin_frame: look, then act.
    void before_frame(engine::World& world, ui::Touch& touch);
    // The bot's finger and sticks, for a back end that routes them itself (the window).
    BotInput think(engine::World& world, const ui::Layout& layout, engine::vec2 screen);

    // The run is over: a level that ended but whose coins the map has not shown joins the rows.
    void flush(engine::World& world);

    bool finished() const { return bot_.finished(); }
    const std::vector<Row>& rows() const { return rows_; }
    const Bot& bot() const { return bot_; }
    bool pending() const { return pending_.has_value(); }  // a level's coins not yet banked

private:
    void score(engine::World& world);
    Bot bot_;
    std::uint64_t seed_;
    Hands hands_;
    std::optional<Row> pending_;  // its coins are banked when the map shows again
    float banked_ = 0;
    std::vector<Row> rows_;
};

// "level seed won seconds life coins attempts revived", one row a line.
void write_table(std::ostream& out, const std::vector<Row>& rows, bool header);

}  // namespace bot
