#pragma once
// The level's mood: when only a few zombies are left the level's music crossfades to the tension
// track (and back should more arrive), a win plays the victory sting over the music held low, and
// the second-chance offer holds the music low while it is open.
#include <utility>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/resources.h"
#include "engine/scene/component.h"

namespace game {

class music_mood : public engine::Component {
public:
    engine::AudioRef tension;  // looping tension track, music bus
    engine::AudioRef sting;    // plays the victory sting
    engine::ClipRef victory;
    int few = 3;               // this many zombies left or fewer: tension
    float fade = 2;            // seconds of the crossfade
    float volume = 0.6f;       // the tension track's full volume
    float offer_duck = 0.25f;  // seconds each frame of an open offer holds the music down

    ~music_mood() override;
    static void reflect(engine::ClassBuilder<music_mood>& b);
    void update() override;

    bool tense() const { return tense_; }
    float mix() const { return level_; }  // 0 the level's music, 1 the tension track

private:
    void restore();

    bool armed_ = false;  // more than `few` were seen, so a low count means the end is near
    bool tense_ = false;
    bool won_ = false;
    float level_ = 0;
    // The music faded under the tension track and the volume each had.
    std::vector<std::pair<engine::ObjRef, float>> under_;
};

}  // namespace game
