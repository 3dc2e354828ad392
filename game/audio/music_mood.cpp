/*
 * Runs a crossfade level between the music already playing and a tension track, driven by the
 * count of living enemies. Entering tension records the playing music and its volumes in under_,
 * each update scales both sides by level_, and restore() puts the volumes back once the fade has
 * returned to 0. A win ends the mixing for good.
 */
#include "game/audio/music_mood.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void music_mood::reflect(engine::ClassBuilder<music_mood>& b) {
    b.field("tension", &music_mood::tension)
        .field("sting", &music_mood::sting)
        .field("victory", &music_mood::victory)
        .field("few", &music_mood::few)
        .field("fade", &music_mood::fade)
        .field("volume", &music_mood::volume)
        .field("offer_duck", &music_mood::offer_duck);
}

music_mood::~music_mood() {
    // The music player outlives the level: leaving mid-crossfade must not leave it quiet.
    restore();
}

void music_mood::restore() {
    for (auto& [ref, vol] : under_)
        if (engine::GameObject* o = ref.get(); o && o->audio()) o->audio()->volume = vol;
    under_.clear();
}

void music_mood::update() {
    engine::World& w = world();
    engine::GameObject* t = tension.get();
    engine::AudioSource* ta = t ? t->audio() : nullptr;

    if (gameOn::re_chance) w.audio().duck(offer_duck);

    if (gameOn::gameWin && !won_) {
        won_ = true;
        tense_ = false;
        level_ = 0;
        if (ta) ta->stop();
        // The volumes go back before the sting because the return below skips the mixing from now
        // on.
        restore();
        engine::GameObject* s = sting.get();
        if (s && s->audio() && victory) {
            s->audio()->clip = victory;
            s->audio()->play();
            w.audio().duck(victory->length);
        }
    }
    if (won_) return;

    const std::size_t n = w.count(vocab::name::enemy);
    // A negative few is raised to 0 first, as the cast would turn it into a huge count.
    if (n > std::size_t(std::max(few, 0))) armed_ = true;
    const bool playing = gameOn::gameon && !gameOn::gameOver && gameOn::life > 0;
    // A margin of two before leaving, so one zombie stumbling in does not flip the mood.
    if (!tense_ && armed_ && playing && n <= std::size_t(std::max(few, 0))) {
        tense_ = true;
        // If tension returns mid-fade the list is kept: music of volume 0.8 may then be playing at
        // 0.4, which must not be recorded as its own volume.
        if (under_.empty())
            for (auto& o : w.objects()) {
                engine::AudioSource* a = o->audio();
                if (!a || o.get() == t || o->removed() || a->bus != engine::AudioBus::music ||
                    !a->playing())
                    continue;
                under_.push_back({o->ref(), a->volume});
            }
        if (ta && !ta->playing()) {
            ta->volume = 0;
            ta->play();
        }
    } else if (tense_ && (!playing || n > std::size_t(std::max(few, 0)) + 2)) {
        // With few at 3, tension starts at 3 enemies and ends at 6.
        tense_ = false;
    }

    // A fade of 2 s moves the level by 0.01 in a 0.02 s frame; a fade of 0 switches in one.
    const float step = fade > 0 ? w.dt() / fade : 1.0f;
    level_ = std::clamp(level_ + (tense_ ? step : -step), 0.0f, 1.0f);
    if (ta) ta->volume = volume * level_;
    for (auto& [ref, vol] : under_)
        if (engine::GameObject* o = ref.get(); o && o->audio())
            o->audio()->volume = vol * (1 - level_);
    if (!tense_ && level_ == 0) {
        if (ta && ta->playing()) ta->stop();
        restore();
    }
}

}  // namespace game

ZF_COMPONENT(game::music_mood, "music_mood");
