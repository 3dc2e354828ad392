/*
 * Notices starts by comparing each source's play serial with the one kept from the previous
 * update.
 */
#include "platform/headless/null_audio.h"

#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace headless {

void NullAudio::update(engine::World& world) {
    started_.clear();
    std::unordered_map<std::uint64_t, std::uint64_t> now;
    for (auto& o : world.objects()) {
        const engine::AudioSource* a = o->audio();
        if (!a || o->removed()) continue;
        now[o->serial()] = a->play_serial();
        auto it = seen_.find(o->serial());
        // An object not seen before compares against 0, so a serial already at 2 is recorded as
        // one start and a serial of 0 as none.
        const std::uint64_t before = it == seen_.end() ? 0 : it->second;
        if (a->play_serial() != before) {
            started_.push_back({o->name(), a->clip ? a->clip->path : std::string(),
                                a->volume * world.audio().master_volume});
            ++total_;
        }
    }
    seen_.swap(now);  // forgets objects that are gone
}

}  // namespace headless
