/*
 * Watches a zombie from outside and answers with sound and glow, reading the bar's x scale, the
 * zombie's name and the player's distance. start stores each renderer with its own emission, and
 * update adds the flash to that stored value and later restores it. The renderers under body must
 * therefore live as long as parts_ is used.
 */
#include "game/fx/fx_zombie.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/audio/variation.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {

// Each zombie gets its own stream so their groans do not fall in step; the world's generator
// is left alone.
std::uint32_t g_next_seed = 0x9e3779b9u;

}  // namespace

void fx_zombie::reflect(engine::ClassBuilder<fx_zombie>& b) {
    b.field("body", &fx_zombie::body)
        .field("bar", &fx_zombie::bar)
        .field("voice", &fx_zombie::voice)
        .field("hearing", &fx_zombie::hearing)
        .field("flash_time", &fx_zombie::flash_time);
}

// An xorshift step. A zero state would yield zero forever, which is why start sets the seed's
// lowest bit.
std::uint32_t fx_zombie::next_random() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return seed_;
}

void fx_zombie::start() {
    engine::World& w = world();
    groans_[0] = w.load_clip("sound/groan1");
    groans_[1] = w.load_clip("sound/groan2");
    groans_[2] = w.load_clip("sound/groan3");
    static const char* const hurt[] = {"sound/zhurt", "sound/zhurt1", "sound/zhurt2",
                                       "sound/zhurt3"};
    static const char* const death[] = {"sound/zdeath", "sound/zdeath1", "sound/zdeath2",
                                        "sound/zdeath3"};
    for (int i = 0; i < 4; ++i) {
        hurt_clips_[i] = w.load_clip(hurt[i]);
        death_clips_[i] = w.load_clip(death[i]);
    }
    seed_ = (g_next_seed += 0x6d2b79f5u) | 1u;
    // The first groan comes after 1 to 5.99 seconds; update draws later gaps of 4 to 8.99.
    groan_in_ = 1.0f + float(next_random() % 500) / 100.0f;
    // Takes the baseline now, so a hit that lands before the first update is still noticed.
    if (engine::GameObject* b = bar.get()) last_health_ = b->local_scale().x;
    parts_.clear();
    if (engine::GameObject* root = body.get()) {
        // Held in a std::function because the lambda must call itself to reach parts at any depth.
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
            if (engine::Renderer* r = o.renderer()) parts_.push_back({r, r->emission});
            for (engine::GameObject* c : o.children()) walk(*c);
        };
        walk(*root);
    }
}

// Squares a linear falloff: with hearing 24, a player 12 away gives 0.5 * 0.5 = 0.25, and from 24
// on it is 0. Without a player it is 0.3; the 0.1 floor prevents division by zero.
float fx_zombie::loudness() const {
    engine::GameObject* p = world().find(vocab::name::Player);
    if (!p) return 0.3f;
    const float d = glm::length(p->position() - object().position());
    const float k = std::clamp(1.0f - d / std::max(hearing, 0.1f), 0.0f, 1.0f);
    return k * k;
}

void fx_zombie::say(const engine::ClipRef& clip, float volume) {
    engine::GameObject* o = voice.get();
    if (!o || !o->audio() || !clip) return;
    o->audio()->clip = clip;
    o->audio()->volume = volume;
    o->audio()->play();
}

void fx_zombie::update() {
    const float dt = world().dt();
    // The component may sit on a child of the zombie, while rename acts on the zombie's own
    // object, so the parent's name is preferred.
    engine::GameObject* root = object().parent() ? object().parent() : &object();
    const bool dead = root->name() == vocab::name::dead;
    // Only the change to dead cries out, and the 0.35 floor keeps a distant death audible.
    if (dead && !dead_)
        say(death_clips_[variation(object().serial(), cries_++, 4)], std::max(0.35f, loudness()));
    dead_ = dead;

    if (engine::GameObject* b = bar.get()) {
        const float h = b->local_scale().x;
        // Only a fall counts, so refilling the bar is silent. A killing hit can still flash, but
        // the voice is left to the death cry.
        if (h < last_health_) {
            flash_ = 1;
            if (!dead)
                say(hurt_clips_[variation(object().serial(), cries_++, 4)],
                    std::max(0.3f, loudness()));
        }
        last_health_ = h;
    }

    if (!dead && gameOn::gameon && gameOn::gameStart) {
        groan_in_ -= dt;
        if (groan_in_ <= 0) {
            groan_in_ = 4.0f + float(next_random() % 500) / 100.0f;
            const float v = loudness();
            // Out of earshot the groan is skipped, though its next delay has already been drawn.
            if (v > 0.01f) say(groans_[next_random() % 3], v);
        }
    }
    // A groan under way follows the distance, so a zombie closing in grows louder.
    if (engine::GameObject* o = voice.get(); o && o->audio() && o->audio()->playing() && !dead)
        o->audio()->volume = std::max(o->audio()->volume, loudness());

    if (flash_ > 0) {
        // Built from the stored emission, so brightness does not pile up over frames. With
        // flash_time 0.12 and dt 0.02, flash_ loses a sixth per frame.
        for (Part& p : parts_) p.renderer->emission = p.emission + engine::vec3(0.9f) * flash_;
        // Falls to exactly 0 on its last frame, which puts the parts' own emission back.
        flash_ = std::max(0.0f, flash_ - (flash_time > 0 ? dt / flash_time : 1.0f));
        if (flash_ == 0)
            for (Part& p : parts_) p.renderer->emission = p.emission;
    }
}

}  // namespace game

ZF_COMPONENT(game::fx_zombie, "fx_zombie");
