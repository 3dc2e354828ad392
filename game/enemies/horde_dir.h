#pragma once
// The horde: waves of the dead around the player, each bigger than the last, from a handful to
// hundreds at once, fat ones and nests (spawners) mixed in as they grow. Between waves a short
// rest and pick-ups. Score: 10 a kill, 100 a wave cleared, 1 a second survived; the best wave
// and score are kept in the stored "horde_wave" and "horde_score".
#include <cstdint>
#include <vector>

#include "engine/core/registry.h"
#include "engine/scene/component.h"

namespace game {

class horde_dir : public engine::Component {
public:
    engine::Prefab zom;                 // the ordinary kind
    engine::Prefab fat;                 // the fat kind
    engine::Prefab nest;                // a spawner that lets out more of them
    std::vector<engine::Prefab> picks;  // pick-ups laid out between waves, by turns
    std::vector<engine::vec3> pick_at;  // where they lie
    engine::vec3 area_lo{-20, 0, -20};  // the arena's floor; spawn places stay inside it
    engine::vec3 area_hi{20, 0, 20};
    float ring_near = 12, ring_far = 17;  // spawn distance from the player
    float rest = 5;                       // seconds between a wave cleared and the next
    int per_frame = 8;      // releases a frame at most, so a big wave pours in over a second
    int first_wave = 1;     // where the count starts (a later one, to measure a big crowd)
    engine::TextRef label;  // the HUD line: wave, zombies left, score

    inline static int wave = 0;  // the wave under way (0 before the first)
    inline static int kills = 0;
    inline static int score = 0;
    inline static int left = 0;  // of this wave: to be released plus alive

    // How many of each a wave brings.
    struct Wave {
        int zombies, fat, nests;
    };
    static Wave plan(int n);

    static void reflect(engine::ClassBuilder<horde_dir>& b);
    void start() override;
    void update() override;

private:
    void begin_wave();
    void release();
    void count_dead();
    engine::vec3 spawn_place(engine::vec3 player);
    void keep_best();
    void show();

    float tim_ = 0;        // seconds resting
    float alive_tim_ = 0;  // seconds survived
    int to_zom_ = 0, to_fat_ = 0, to_nest_ = 0;
    std::vector<engine::ObjRef> out_;  // released and not yet counted dead or gone
    int cleared_ = 0;
    bool resting_ = true;
    bool ended_ = false;
};

}  // namespace game
