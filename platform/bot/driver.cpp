/*
 * Carries the bot's answer into the game and keeps the score. before_frame has the bot think on
 * the same layout its finger will press, scores what it saw, then sends the input on. A finished
 * level waits in pending_ until its coins can be read from the store as a difference from banked_.
 */
#include "platform/bot/driver.h"

#include <cstdio>

#include "engine/scene/world.h"
#include "platform/ui/touch.h"

namespace bot {

void Hands::sticks(const BotInput& in, engine::World& world) {
    engine::Input& input = world.input();
    input.set_axis("joyX", in.move_x);
    input.set_axis("joyY", in.move_y);
    input.set_axis("JOYXm", in.look_x);
    input.set_axis("JOYYm", in.look_y);
    input.set_button("shoot", in.fire);
    input.set_acceleration(in.tilt);
}

void Hands::apply(const BotInput& in, engine::World& world, ui::Touch& touch) {
    sticks(in, world);
    // The last finger is compared with the new one: none then some is a press, a changed pixel a
    // drag, some then none a lift. A finger held still sends nothing.
    if (in.finger && !finger_) {
        touch.down(world, *in.finger);
    } else if (in.finger && finger_ && *in.finger != *finger_) {
        touch.move(world, *in.finger);
    } else if (!in.finger && finger_) {
        touch.up(world);
    }
    finger_ = in.finger;
}

BotInput Driver::think(engine::World& world, const ui::Layout& layout, engine::vec2 screen) {
    BotInput in = bot_.think(world, layout, screen);
    score(world);
    return in;
}

void Driver::before_frame(engine::World& world, ui::Touch& touch) {
    const engine::vec2 screen = world.input().screen_size();
    const BotInput in = think(world, touch.layout(world), screen);
    hands_.apply(in, world, touch);
}

void Driver::score(engine::World& world) {
    // The banked coins are the store's; a level's share shows once the map is back.
    const bool map = world.scene_name() == "Levels";
    if (auto ended = bot_.take_ended()) {
        // Another level ended before the map came back. The older row goes out with 0 coins, and
        // whatever was banked counts for the newer one.
        if (pending_) rows_.push_back(*pending_);
        Row r;
        r.level = ended->level;
        r.seed = seed_;
        r.won = ended->won;
        r.seconds = ended->seconds;
        r.life = ended->life;
        r.attempts = ended->attempts;
        r.revived = ended->revived;
        pending_ = r;
    }
    const float banked = world.store().get_float("coins");
    // The ending settles the row as well, as the map need not show again after it.
    if (pending_ && (map || bot_.finished())) {
        pending_->coins = banked - banked_;
        rows_.push_back(*pending_);
        pending_.reset();
    }
    // The baseline stands still while a row waits: from 100, a balance of 150 on the map gives the
    // level 50, and 150 becomes the next baseline.
    if (!pending_) banked_ = banked;
}

void Driver::flush(engine::World& world) {
    if (!pending_) return;
    pending_->coins = world.store().get_float("coins") - banked_;
    rows_.push_back(*pending_);
    pending_.reset();
}

void write_table(std::ostream& out, const std::vector<Row>& rows, bool header) {
    if (header) out << "level\tseed\twon\tseconds\tlife\tcoins\tattempts\trevived\n";
    char buf[160];
    for (const Row& r : rows) {
        std::snprintf(buf, sizeof buf, "%s\t%llu\t%s\t%.1f\t%.2f\t%.7g\t%d\t%d\n", r.level.c_str(),
                      static_cast<unsigned long long>(r.seed), r.won ? "yes" : "no", r.seconds,
                      r.life, r.coins, r.attempts, r.revived);
        out << buf;
    }
}

}  // namespace bot
