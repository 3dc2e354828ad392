#pragma once
// A zombie's feel: it flashes white when a shot takes health from its bar, groans now and then
// (louder the nearer the player is), cries out when hurt and once more when it dies, each cry
// one of four variations.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/resources.h"
#include "engine/scene/component.h"

namespace game {

class fx_zombie : public engine::Component {
public:
    engine::ObjRef body;     // the visible parts, flashed on a hit
    engine::ObjRef bar;      // the health bar (its x scale), read only
    engine::AudioRef voice;  // groans, hurt and death
    float hearing = 24;      // distance at which a groan fades to nothing
    float flash_time = 0.12f;

    static void reflect(engine::ClassBuilder<fx_zombie>& b);
    void start() override;
    void update() override;

    float flash() const { return flash_; }  // 0..1 this frame; seen by the tests

private:
    std::uint32_t next_random();
    void say(const engine::ClipRef& clip, float volume);
    float loudness() const;

    struct Part {
        engine::Renderer* renderer;
        engine::vec3 emission;
    };
    std::vector<Part> parts_;
    float last_health_ = 0;
    bool dead_ = false;
    float flash_ = 0;
    float groan_in_ = 0;
    std::uint32_t seed_ = 0;
    engine::ClipRef groans_[3], hurt_clips_[4], death_clips_[4];
    std::uint64_t cries_ = 0;  // hurt and death cries so far, for the variation
};

}  // namespace game
