/*
 * Turns changes in shared game state into sound, view shake, weapon display and edge tint, reading
 * gameOn, selectgun and shooton without writing to them. update compares life, weapon and firing
 * flag with copies saved last frame, so each copy may be renewed only after its comparison. A fall
 * in life restarts the flash and shake timers, which then run out over the following frames.
 */
#include "game/fx/fx_soldier.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/audio/variation.h"
#include "game/combat/selectgun.h"
#include "game/combat/shooton.h"
#include "game/gamestate/gameOn.h"

namespace game {

namespace {

int ammo(int gun) {
    switch (gun) {
        case 1:
            return gameOn::pistol_limit;
        case 2:
            return gameOn::rifel_limit;
        case 3:
            return gameOn::shot_limit;
        case 4:
            return gameOn::bom_limit;
        default:
            return 1;  // the knife never runs dry
    }
}

}  // namespace

void fx_soldier::reflect(engine::ClassBuilder<fx_soldier>& b) {
    b.field("grip", &fx_soldier::grip)
        .field("edges", &fx_soldier::edges)
        .field("voice", &fx_soldier::voice)
        .field("feet", &fx_soldier::feet)
        .field("flash_time", &fx_soldier::flash_time)
        .field("shake_time", &fx_soldier::shake_time)
        .field("shake", &fx_soldier::shake)
        .field("low_life", &fx_soldier::low_life)
        .op("step", &fx_soldier::step);
}

void fx_soldier::start() {
    engine::World& w = world();
    hurt_clips_[0] = w.load_clip("sound/shurt");
    hurt_clips_[1] = w.load_clip("sound/shurt2");
    hurt_clips_[2] = w.load_clip("sound/shurt3");
    // By the weapon that ran dry; the knife never does, the bomb clicks the generic way.
    click_clips_[0] = w.load_clip("sound/click");
    click_clips_[1] = w.load_clip("sound/click_pistol");
    click_clips_[2] = w.load_clip("sound/click_rifle");
    click_clips_[3] = w.load_clip("sound/click_shotgun");
    knife_clip_ = w.load_clip("sound/knife");
    step_clips_[0] = w.load_clip("sound/step1");
    step_clips_[1] = w.load_clip("sound/step2");
    // Starts at the end of the fade, so no flash shows before the first blow.
    hurt_ = flash_time;
    last_gun_ = selectgun::gun_num;
    show_weapon(selectgun::gun_num);
}

// Grunt, click and knife share the voice source, so the last call in a frame sets its clip and
// volume.
void fx_soldier::play(engine::AudioRef& src, const engine::ClipRef& clip, float volume) {
    engine::GameObject* o = src.get();
    if (!o || !o->audio() || !clip) return;
    o->audio()->clip = clip;
    o->audio()->volume = volume;
    o->audio()->play();
}

// The child index is the weapon number. shown_ starts at -1 so the first weapon is applied, and it
// stays unchanged while grip is missing, so the call is retried.
void fx_soldier::show_weapon(int n) {
    engine::GameObject* g = grip.get();
    if (!g || n == shown_) return;
    shown_ = n;
    const auto& kids = g->children();
    for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->set_active(int(i) == n);
}

void fx_soldier::step() {
    // The low bit of the counter alternates the two clips.
    play(feet, step_clips_[step_n_++ & 1], 0.4f);
}

void fx_soldier::shake_camera(float dt) {
    engine::GameObject* c = cam_.get();
    if (!c) {
        c = world().main_camera();
        // Only a camera that nothing else moves: a rig's own object carries the game's rays.
        if (!c || !c->components().empty()) return;
        cam_ = c->ref();
        cam_rest_ = c->local_position();
    }
    if (shaking_ <= 0) return;
    shaking_ -= dt;
    // Restores the stored rest position exactly, so no part of the wobble remains.
    if (shaking_ <= 0) {
        c->set_local_position(cam_rest_);
        return;
    }
    // A fixed wobble rather than random numbers: the game's generator stays untouched.
    const float k = shake * shaking_ / shake_time;
    // k shrinks with the time left: by default, 0.125 s left gives 0.12 * 0.125 / 0.25 = 0.06
    // units.
    const float t = shaking_ * 60.0f;
    c->set_local_position(cam_rest_ + engine::vec3(std::sin(t * 1.7f), std::cos(t * 2.3f), 0) * k);
}

void fx_soldier::update() {
    const float dt = world().dt();
    const float life = gameOn::life;
    // have_life_ skips the first frame, which has nothing to compare with; a fall from 0 or below
    // is no new blow.
    if (have_life_ && life < last_life_ && last_life_ > 0) {
        hurt_ = 0;
        // Puts the camera back before letting go of it; otherwise the shaken position would be
        // stored as the new rest.
        if (cam_.get() && shaking_ > 0) cam_->set_local_position(cam_rest_);
        cam_ = nullptr;  // found again, so a camera of a new rig is shaken
        shaking_ = shake_time;
        play(voice, hurt_clips_[variation(object().serial(), grunts_++, 3)], 0.9f);
    }
    have_life_ = true;
    last_life_ = life;
    shake_camera(dt);

    const int gun = selectgun::gun_num;
    // Firing on an empty weapon drops the soldier back to the knife: that is the dry click.
    const bool dry =
        gun == 0 && last_gun_ > 0 && ammo(last_gun_) <= 0 && (shooton::shootOOn || was_firing_);
    // was_firing_ catches a firing flag that clears in the same frame as the switch to the knife.
    if (dry) play(voice, click_clips_[last_gun_ <= 3 ? last_gun_ : 0], 0.8f);
    // The knife's cycle starts over with each stroke.
    if (const shooton* s = object().get<shooton>()) {
        const bool knifing = gun == 0 && shooton::shootOOn;
        // A stroke begins when knifing starts or when timD drops, say from 0.4 to 0.02. The dry
        // test keeps the swish from replacing the click.
        if (knifing && !dry && (!knifing_ || s->timD < last_knife_)) play(voice, knife_clip_, 0.7f);
        knifing_ = knifing;
        last_knife_ = s->timD;
    }
    last_gun_ = gun;
    was_firing_ = shooton::shootOOn;
    show_weapon(gun);

    hurt_ = std::min(hurt_ + dt, flash_time);
    // Fades linearly from 0.75: with the default flash_time, 0.175 s after a blow gives 0.375. A
    // flash_time of 0 turns the flash off.
    float a = flash_time > 0 ? 0.75f * (1 - hurt_ / flash_time) : 0.0f;
    if (life > 0 && life < low_life) {
        pulse_ += dt;
        // Swings between 0.04 and 0.40 about once a second; taking the maximum lets a brighter
        // blow show over the pulse.
        a = std::max(a, 0.22f + 0.18f * std::sin(pulse_ * 6.0f));
    } else {
        pulse_ = 0;
    }
    edge_alpha_ = a;
    // Writes only the fourth component, so each image keeps its own colour.
    if (engine::GameObject* e = edges.get())
        for (engine::GameObject* k : e->children())
            if (engine::UiElement* u = k->ui()) u->image.w = a;
}

}  // namespace game

ZF_COMPONENT(game::fx_soldier, "fx_soldier");
