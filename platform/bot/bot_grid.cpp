/*
 * Turns a level's solid footprints into a grid of blocked and costly cells and finds walking
 * routes over it. build sizes the grid and marks the cells, wiping earlier costs, so add_cost has
 * to come after it; the queries then only read the two arrays. World points enter through cell_of,
 * which reports whether they lie on the grid, and go back out through centre. path runs A* from
 * the open cell nearest the walker and falls back to the closest cell it got to, while clear_line
 * and blocked answer simple questions about the same cells.
 */
#include "platform/bot/bot_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace bot {

using engine::vec2;

namespace {
constexpr int kMaxCells = 400 * 400;  // a level larger than this is walked more coarsely

// A cell coordinate from a floored or ceiled float. A position that is not finite (a body the
// physics lost) or far off any grid gives -1 or a coordinate past every edge, never an
// undefined conversion; callers treat both as off the grid.
int coord(float v) {
    if (!(v >= -1.0f)) return -1;  // NaN too
    return v < 1e6f ? static_cast<int>(v) : 1000000;
}
}  // namespace

void BotGrid::build(const std::vector<Footprint>& solids, vec2 lo, vec2 hi, float clearance) {
    // Two spare cells on each side leave room to walk around solids at the level's edge. Bounds 10
    // units wide become 12, which is 24 cells of 0.5.
    lo -= vec2(2 * kCell);
    hi += vec2(2 * kCell);
    origin_ = lo;
    w_ = std::max(1, coord(std::ceil((hi.x - lo.x) / kCell)));
    h_ = std::max(1, coord(std::ceil((hi.y - lo.y) / kCell)));
    while (static_cast<long>(w_) * h_ > kMaxCells) {
        w_ = std::max(1, w_ / 2);
        h_ = std::max(1, h_ / 2);
    }
    blocked_.assign(static_cast<std::size_t>(w_) * h_, 0);
    cost_.assign(blocked_.size(), 0.0f);
    for (const Footprint& f : solids) {
        // The solid grows by the clearance so that the walker can be treated as a point. A box
        // from 2 to 3 with clearance 0.4 blocks centres from 1.6 to 3.4; its corners stay square.
        const vec2 a = f.min - vec2(clearance), b = f.max + vec2(clearance);
        int x0, z0, x1, z1;
        // Clamping keeps the loops on the grid. A solid wholly outside ends up with its first
        // index above its last, so nothing is marked.
        x0 = std::max(0, coord(std::floor((a.x - origin_.x) / kCell)));
        z0 = std::max(0, coord(std::floor((a.y - origin_.y) / kCell)));
        x1 = std::min(w_ - 1, coord(std::floor((b.x - origin_.x) / kCell)));
        z1 = std::min(h_ - 1, coord(std::floor((b.y - origin_.y) / kCell)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const vec2 c = centre(x, z);
                if (c.x >= a.x && c.x <= b.x && c.y >= a.y && c.y <= b.y)
                    blocked_[static_cast<std::size_t>(index(x, z))] = 1;
            }
    }
}

// Costs add up where circles overlap. The cells stay walkable: path weighs the extra, and
// clear_line refuses them unless told otherwise.
void BotGrid::add_cost(vec2 at, float radius, float extra) {
    for (int z = 0; z < h_; ++z)
        for (int x = 0; x < w_; ++x)
            if (glm::length(centre(x, z) - at) <= radius)
                cost_[static_cast<std::size_t>(index(x, z))] += extra;
}

// Fills x and z even when it returns false, and they are then no valid index. Flooring matters: a
// point just below the origin gives -1, where plain truncation would give cell 0.
bool BotGrid::cell_of(vec2 p, int& x, int& z) const {
    x = coord(std::floor((p.x - origin_.x) / kCell));
    z = coord(std::floor((p.y - origin_.y) / kCell));
    return x >= 0 && z >= 0 && x < w_ && z < h_;
}

vec2 BotGrid::centre(int x, int z) const {
    return origin_ +
           vec2((static_cast<float>(x) + 0.5f) * kCell, (static_cast<float>(z) + 0.5f) * kCell);
}

bool BotGrid::blocked(vec2 p) const {
    int x, z;
    // Off the grid counts as blocked; testing that first also keeps the array from being read out
    // of range.
    return !cell_of(p, x, z) || blocked_[static_cast<std::size_t>(index(x, z))];
}

bool BotGrid::clear_line(vec2 a, vec2 b, bool avoid_cost) const {
    const float len = glm::length(b - a);
    // Samples lie at most half a cell apart: a line of 1.1 units gets 5 steps and 6 samples. At
    // least one step avoids dividing by zero when a and b coincide.
    const int steps = std::max(1, coord(std::ceil(len / (kCell * 0.5f))));
    for (int i = 0; i <= steps; ++i) {
        const vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
        int x, z;
        if (!cell_of(p, x, z)) return false;
        const auto k = static_cast<std::size_t>(index(x, z));
        if (blocked_[k] || (avoid_cost && cost_[k] > 0)) return false;
    }
    return true;
}

// Searches square rings outward, beginning with the cell itself, up to 7 cells away. Within a ring
// the first open cell in row order wins, not the one nearest in a straight line.
int BotGrid::nearest_open(int x, int z) const {
    for (int r = 0; r < 8; ++r)
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                const int cx = x + dx, cz = z + dz;
                if (cx < 0 || cz < 0 || cx >= w_ || cz >= h_) continue;
                if (!blocked_[static_cast<std::size_t>(index(cx, cz))]) return index(cx, cz);
            }
    return -1;
}

std::vector<vec2> BotGrid::path(vec2 from, vec2 to) const {
    int sx, sz, tx, tz;
    if (!cell_of(from, sx, sz)) return {};
    // A walker close to a wall can stand in a cell blocked by the clearance, so the search starts
    // from an open one nearby.
    const int start = nearest_open(sx, sz);
    if (start < 0) return {};
    // A goal off the grid is pulled to the edge cell nearest to it. A blocked goal cell is not
    // moved; the search then ends at the best cell instead.
    tx = std::clamp(coord(std::floor((to.x - origin_.x) / kCell)), 0, w_ - 1);
    tz = std::clamp(coord(std::floor((to.y - origin_.y) / kCell)), 0, h_ - 1);
    const int goal_cell = index(tx, tz);

    const std::size_t n = blocked_.size();
    std::vector<float> g(n, std::numeric_limits<float>::infinity());
    std::vector<int> came(n, -1);
    // Distance in cells with diagonal steps allowed: 5 across and 2 down gives 5.83. It does not
    // overestimate as long as the extra costs are not negative, which is what makes the first
    // arrival at the goal the cheapest.
    auto h = [&](int i) {
        const float dx = std::fabs(static_cast<float>(i % w_ - tx));
        const float dz = std::fabs(static_cast<float>(i / w_ - tz));
        return std::max(dx, dz) + 0.41421356f * std::min(dx, dz);
    };
    using Entry = std::pair<float, int>;  // ties broken by cell index, so runs repeat exactly
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    g[static_cast<std::size_t>(start)] = 0;
    open.push({h(start), start});
    int best = start;
    float best_h = h(start);
    int reached = -1;
    // A goal that cannot be reached would have the whole map searched: stop at a budget.
    int budget = 40000;
    while (!open.empty() && budget-- > 0) {
        const auto [f, cur] = open.top();
        open.pop();
        const float gc = g[static_cast<std::size_t>(cur)];
        // A cell is pushed again whenever a cheaper way to it turns up, and its older entries stay
        // queued with a higher total. The small tolerance absorbs float rounding.
        if (f > gc + h(cur) + 1e-4f) continue;  // a stale entry
        if (cur == goal_cell) {
            reached = cur;
            break;
        }
        if (const float hc = h(cur); hc < best_h) {
            best_h = hc;
            best = cur;
        }
        const int cx = cur % w_, cz = cur / w_;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dz) continue;
                const int nx = cx + dx, nz = cz + dz;
                if (nx < 0 || nz < 0 || nx >= w_ || nz >= h_) continue;
                const int ni = index(nx, nz);
                if (blocked_[static_cast<std::size_t>(ni)]) continue;
                // No cutting corners past a blocked cell.
                if (dx && dz &&
                    (blocked_[static_cast<std::size_t>(index(cx + dx, cz))] ||
                     blocked_[static_cast<std::size_t>(index(cx, cz + dz))]))
                    continue;
                const float step = (dx && dz) ? 1.41421356f : 1.0f;
                // The extra is scaled by the step's length, so a diagonal pays for the longer
                // crossing: with a cost of 3, a straight step comes to 4 and a diagonal to about
                // 5.66.
                const float ng = gc + step + cost_[static_cast<std::size_t>(ni)] * step;
                if (ng < g[static_cast<std::size_t>(ni)]) {
                    g[static_cast<std::size_t>(ni)] = ng;
                    came[static_cast<std::size_t>(ni)] = cur;
                    open.push({ng + h(ni), ni});
                }
            }
    }
    const int end = reached >= 0 ? reached : best;
    std::vector<vec2> out;
    // Follows the links back from the end, leaving out the start cell. The result is empty if no
    // cell nearer the goal than the start was found.
    for (int i = end; i >= 0 && i != start; i = came[static_cast<std::size_t>(i)])
        out.push_back(centre(i % w_, i / w_));
    std::reverse(out.begin(), out.end());
    if (reached >= 0) {
        // Start and goal in the same cell leave no waypoints, so the goal itself becomes the only
        // one. Otherwise it replaces the last cell's centre, so the walk ends on the exact point.
        if (out.empty())
            out.push_back(to);
        else
            out.back() = to;
    }
    return out;
}

}  // namespace bot
