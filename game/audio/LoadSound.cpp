/*
 * Turns a shared choice number into play and stop calls on the object's own audio source. Each
 * choice has a frame counter that acts at 1, and entering a choice zeroes the other two, so coming
 * back to an earlier choice starts its clip again.
 */
#include "game/audio/LoadSound.h"

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace game {

void LoadSound::reflect(engine::ClassBuilder<LoadSound>& b) {
    b.field("sou1", &LoadSound::sou1)
        .required("sou1")
        .field("sou2", &LoadSound::sou2)
        .required("sou2")
        .field("tim1", &LoadSound::tim1)
        .field("tim2", &LoadSound::tim2)
        .field("tim3", &LoadSound::tim3)
        .shared("destroysound1", &LoadSound::destroysound1);
}

void LoadSound::start() {
    object().set_keep_alive(true);
    world().screen_never_sleeps = true;
}

void LoadSound::update() {
    // A choice acts once, in the first frame it is seen, so the music plays on while it stays.
    engine::AudioSource* player = object().audio();
    if (destroysound1 == 1) {
        tim1 += 1;
        // The counter moves on even without an audio source, so a source added later stays silent
        // until the choice is entered anew.
        if (tim1 == 1) {
            if (player) {
                player->clip = sou1;
                player->play();
            }
            tim2 = 0;
            tim3 = 0;
        }
    }
    if (destroysound1 == 2) {
        tim2 += 1;
        if (tim2 == 1) {
            if (player) {
                player->clip = sou2;
                player->play();
            }
            tim3 = 0;
            tim1 = 0;
        }
    }
    if (destroysound1 == 0) {
        tim3 += 1;
        // Choice 0 is also the initial value, so a first update that still sees it stops the
        // source.
        if (tim3 == 1) {
            if (player) player->stop();
            tim1 = 0;
            tim2 = 0;
        }
    }
}

}  // namespace game

ZF_COMPONENT(game::LoadSound, "LoadSound");
