#pragma once
// The bot's map of a level: a coarse grid over the ground plane, blocked where a solid box stands
// at body height, with extra cost near hazards, and A* over it.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/math.h"

namespace bot {

// A solid's footprint on the ground, in world x/z.
struct Footprint {
    engine::vec2 min{0}, max{0};
};

class BotGrid {
public:
    static constexpr float kCell = 0.5f;

    // Cells whose centre lies within `clearance` of a footprint are blocked.
    void build(const std::vector<Footprint>& solids, engine::vec2 lo, engine::vec2 hi,
               float clearance);
    // Cells within `radius` of `at` cost `extra` more to cross (acid, drums).
    void add_cost(engine::vec2 at, float radius, float extra);

    bool blocked(engine::vec2 p) const;
    // Whether a straight walk from a to b crosses no blocked or costly cell.
    bool clear_line(engine::vec2 a, engine::vec2 b, bool avoid_cost = true) const;
    // Waypoints from `from` toward `to` (the last one is `to`, or the reachable cell nearest to it
    // when it cannot be reached). Empty when `from` is off the grid.
    std::vector<engine::vec2> path(engine::vec2 from, engine::vec2 to) const;

    int width() const { return w_; }
    int height() const { return h_; }

private:
    int index(int x, int z) const { return z * w_ + x; }
    bool cell_of(engine::vec2 p, int& x, int& z) const;
    engine::vec2 centre(int x, int z) const;
    int nearest_open(int x, int z) const;  // -1 when none near

    engine::vec2 origin_{0};
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> blocked_;
    std::vector<float> cost_;
};

}  // namespace bot
