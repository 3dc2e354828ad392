/*
 * Alternates between rest and wave under `resting_`. begin_wave() turns plan() into quotas,
 * release() spends them over several frames into `out_`, and count_dead() takes the fallen out
 * again; when quotas and `out_` are empty, update() lays out pick-ups and rests. The totals are
 * static, so start() must clear them for a new game.
 */
#include "game/enemies/horde_dir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
// Renaming a key abandons the best already stored under it.
constexpr const char* kBestWave = "horde_wave";
constexpr const char* kBestScore = "horde_score";
}  // namespace

horde_dir::Wave horde_dir::plan(int n) {
    // 3 + n²/2 in all: 3 at the first wave, 53 at the tenth, 203 at the twentieth. Fat ones from
    // the third wave (one in six), a nest every fifth wave.
    const int all = 3 + n * n / 2;
    // Division rounds down: wave 3 has 3 + 9/2 = 7 in all, one of them fat; wave 10 has 53, of
    // which 8 are fat and 45 ordinary.
    const int fat = n >= 3 ? all / 6 : 0;
    // Comes on top of `all`: 1 for waves 5 to 9, 2 from wave 10.
    const int nests = n / 5;
    return {all - fat, fat, nests};
}

void horde_dir::reflect(engine::ClassBuilder<horde_dir>& b) {
    b.field("zom", &horde_dir::zom)
        .field("fat", &horde_dir::fat)
        .field("nest", &horde_dir::nest)
        .field("picks", &horde_dir::picks)
        .field("pick_at", &horde_dir::pick_at)
        .field("area_lo", &horde_dir::area_lo)
        .field("area_hi", &horde_dir::area_hi)
        .field("ring_near", &horde_dir::ring_near)
        .field("ring_far", &horde_dir::ring_far)
        .field("rest", &horde_dir::rest)
        .field("per_frame", &horde_dir::per_frame)
        .field("first_wave", &horde_dir::first_wave)
        .field("label", &horde_dir::label)
        .shared("wave", &horde_dir::wave)
        .shared("kills", &horde_dir::kills)
        .shared("score", &horde_dir::score)
        .shared("left", &horde_dir::left);
}

void horde_dir::start() {
    wave = kills = score = left = 0;
    tim_ = rest - 1;  // the first wave a second after play starts
    show();
}

void horde_dir::update() {
    // Ahead of the play_runs() return so that the bests are saved even if play has stopped by
    // then; `ended_` limits it to once.
    if (!ended_ && (gameOn::gameOver || gameOn::gameWin)) {
        ended_ = true;
        keep_best();
    }
    if (!gameOn::play_runs()) return;
    const float dt = world().dt();
    alive_tim_ += dt;
    // Before `left` is worked out, so one that has just died no longer holds the wave open.
    count_dead();
    if (resting_) {
        tim_ += dt;
        if (tim_ > rest) begin_wave();
    } else {
        release();
        // Nests are left out, so they never keep a wave from being cleared.
        left = to_zom_ + to_fat_ + static_cast<int>(out_.size());
        if (left == 0) {
            // Cleared: a rest, and pick-ups for the next one.
            resting_ = true;
            tim_ = 0;
            ++cleared_;
            for (std::size_t i = 0; i < pick_at.size() && !picks.empty(); ++i) {
                // The wave number shifts the turn: with three picks, the places get 1, 2, 0 after
                // wave 1 and 2, 0, 1 after wave 2.
                const engine::Prefab& p =
                    picks[(i + static_cast<std::size_t>(wave)) % picks.size()];
                if (p) world().spawn(p, pick_at[i], engine::quat(1, 0, 0, 0));
            }
        }
    }
    // Rebuilt from the totals, not added to: 12 kills, 2 waves and 45.7 seconds give 120 + 200 +
    // 45 = 365.
    score = kills * 10 + cleared_ * 100 + static_cast<int>(alive_tim_);
    show();
}

void horde_dir::begin_wave() {
    // With `first_wave` 10 the count goes from 0 to max(1, 10) = 10, then 11, 12 and on.
    wave = std::max(wave + 1, first_wave);
    resting_ = false;
    const Wave w = plan(wave);
    to_zom_ = w.zombies;
    to_fat_ = w.fat;
    to_nest_ = w.nests;
    keep_best();
}

engine::vec3 horde_dir::spawn_place(engine::vec3 player) {
    engine::Random& r = world().random();
    const float a = r.range(0.0f, 6.2831853f);
    const float d = r.range(ring_near, ring_far);
    engine::vec3 p = player + engine::vec3(std::sin(a) * d, 0, std::cos(a) * d);
    // Clamping can bring the place nearer than `ring_near`: a player at x = 15 with a spot 12
    // further out gets 20, only 5 away.
    p.x = std::clamp(p.x, area_lo.x, area_hi.x);
    p.z = std::clamp(p.z, area_lo.z, area_hi.z);
    p.y = area_lo.y;
    return p;
}

void horde_dir::release() {
    engine::GameObject* p = world().find(vocab::name::Player);
    if (!p) return;
    const engine::vec3 at = p->position();
    // Wave 10 has 53 zombies and 2 nests, so at 8 a frame it is out in 7 frames. Nests go first
    // and use up the same allowance.
    for (int n = 0; n < per_frame && (to_zom_ > 0 || to_fat_ > 0 || to_nest_ > 0); ++n) {
        if (to_nest_ > 0) {
            --to_nest_;
            if (nest) world().spawn(nest, spawn_place(at), engine::quat(1, 0, 0, 0));
            continue;
        }
        // Fat ones mixed in evenly through the wave.
        const bool fat_now = to_fat_ > 0 && (to_zom_ == 0 || to_zom_ % 5 == 0);
        const engine::Prefab& what = fat_now ? fat : zom;
        (fat_now ? to_fat_ : to_zom_) -= 1;
        // The quota has already dropped, so a missing template cannot leave the wave unfinished.
        if (!what) continue;
        const engine::vec3 place = spawn_place(at);
        // Facing the player, as if they had seen it.
        const float yaw = std::atan2(at.x - place.x, at.z - place.z);
        // A turn about y, with w first and half the angle: a yaw of 90 degrees gives about (0.707,
        // 0, 0.707, 0).
        engine::GameObject& z =
            world().spawn(what, place, engine::quat(std::cos(yaw / 2), 0, std::sin(yaw / 2), 0));
        out_.push_back(z.ref());
    }
}

void horde_dir::count_dead() {
    // Released ones are dead once renamed so; those gone otherwise (wandered off) count for
    // nothing. Nests' zombies are not tracked: they only add to the crowd.
    std::size_t keep = 0;
    // Packs the living to the front in place; `keep` never passes `i`, so no unread entry is
    // overwritten. Alive, dead, gone, alive gives one kill and a list of two.
    for (std::size_t i = 0; i < out_.size(); ++i) {
        engine::GameObject* z = out_[i].get();
        if (z && z->name() == vocab::name::dead) ++kills;
        if (z && z->name() != vocab::name::dead) out_[keep++] = out_[i];
    }
    out_.resize(keep);
}

// Writes only a higher value, so it can be called at every wave and again at the end.
void horde_dir::keep_best() {
    engine::Store& s = world().store();
    if (wave > s.get_int(kBestWave)) s.set_int(kBestWave, wave);
    if (score > s.get_int(kBestScore)) s.set_int(kBestScore, score);
}

void horde_dir::show() {
    engine::GameObject* t = label.get();
    if (!t) return;
    char buf[96];
    // Zero lasts only until the first begin_wave(), which sets at least 1.
    if (wave == 0)
        std::snprintf(buf, sizeof buf, "HORDE  best wave %d", world().store().get_int(kBestWave));
    else
        std::snprintf(buf, sizeof buf, "WAVE %d   left %d   score %d", wave, left, score);
    engine::set_text(*t, buf);
}

}  // namespace game

ZF_COMPONENT(game::horde_dir, "horde_dir");
