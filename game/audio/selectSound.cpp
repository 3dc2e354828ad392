/*
 * Copies soundnum into the static LoadSound::destroysound1 at start and again on each update, so a
 * later change of soundnum still gets through.
 */
#include "game/audio/selectSound.h"

#include "engine/core/registry.h"
#include "game/audio/LoadSound.h"

namespace game {

void selectSound::reflect(engine::ClassBuilder<selectSound>& b) {
    b.field("soundnum", &selectSound::soundnum);
}

void selectSound::start() {
    LoadSound::destroysound1 = soundnum;
}

void selectSound::update() {
    LoadSound::destroysound1 = soundnum;
}

}  // namespace game

ZF_COMPONENT(game::selectSound, "selectSound");
