#pragma once
// The soldier's feel: the weapon in hand follows the chosen weapon, a blow flashes the screen
// edges red and shakes the view, low life pulses the edges, the walk and run clips call step()
// for footsteps, pulling the trigger on an empty weapon clicks (each weapon its own click), the
// knife swishes with each stroke, and blows draw one of three grunts.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/resources.h"
#include "engine/scene/component.h"

namespace game {

class fx_soldier : public engine::Component {
public:
    engine::ObjRef grip;       // holds one child per weapon number, knife first
    engine::ObjRef edges;      // UI images along the screen edges, tinted on a blow
    engine::AudioRef voice;    // hurt grunts and the empty click
    engine::AudioRef feet;     // footsteps
    float flash_time = 0.35f;  // seconds a blow's red edges take to fade
    float shake_time = 0.25f;
    float shake = 0.12f;    // world units the view jumps at the start of a blow
    float low_life = 0.3f;  // below this the edges pulse

    static void reflect(engine::ClassBuilder<fx_soldier>& b);
    void start() override;
    void update() override;
    void step();

    // The red of the edges this frame, 0..1; seen by the tests.
    float edge_alpha() const { return edge_alpha_; }

private:
    void show_weapon(int n);
    void shake_camera(float dt);
    void play(engine::AudioRef& src, const engine::ClipRef& clip, float volume);

    float last_life_ = 0;
    bool have_life_ = false;
    float hurt_ = 0;     // seconds since the last blow, counting up to flash_time
    float shaking_ = 0;  // seconds of shake left
    float pulse_ = 0;
    float edge_alpha_ = 0;
    int shown_ = -1;
    int last_gun_ = 0;
    bool was_firing_ = false;
    int step_n_ = 0;
    engine::ObjRef cam_;
    engine::vec3 cam_rest_{0};
    float last_knife_ = 0;  // the firing component's knife cycle last frame
    bool knifing_ = false;
    std::uint64_t grunts_ = 0;
    engine::ClipRef hurt_clips_[3], click_clips_[4], knife_clip_, step_clips_[2];
};

}  // namespace game
