/*
 * Plays the world's audio sources through OpenAL. Each update matches objects to voices by serial,
 * starts, stops or pauses them, and collects what should sound into a list for the mixer, whose
 * gains are then written back to the sources. Buffers are decoded on first use and shared by all
 * voices of the same file. A null context means that no sound is open, and update then does
 * nothing.
 */
#include "platform/audio/audio_out.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/audio/audio_clip.h"
#include "platform/mixer/mixer.h"

namespace audio {

// Holds the OpenAL handles. Voices come and go with their objects, while buffers stay until the
// destructor.
struct AudioOut::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    struct Voice {
        ALuint source = 0;
        std::uint64_t serial = 0;  // the play serial last started
        bool paused = false;
        bool waiting = false;  // its clip's file has not arrived yet
    };
    struct Buffer {
        ALuint id = 0;   // 0 when the clip cannot be decoded
        float peak = 1;  // largest sample, of full scale, for the limiter
    };
    std::unordered_map<std::uint64_t, Voice> voices;  // by object serial
    std::unordered_map<std::string, Buffer> buffers;  // by clip file
    std::function<bool(const std::string&)> arriving;
    Mixer mixer;
    std::uint64_t duck_serial = 0;  // the world's last duck request acted on

    // The clip's peak once decoded; full scale until then, which the limiter takes as the worst.
    float peak_of(const engine::AudioClip* clip) const {
        if (!clip) return 1;
        auto it = buffers.find(clip->file);
        return it == buffers.end() ? 1.0f : it->second.peak;
    }

    const Buffer& buffer(const engine::AudioClip& clip, engine::Log& log) {
        auto it = buffers.find(clip.file);
        // Failures are found here too: an undecodable clip is stored with id 0, so it is tried and
        // warned about once.
        if (it != buffers.end()) return it->second;
        Buffer b;
        try {
            Pcm pcm = decode_sound(clip.file);
            int peak = 0;
            for (std::int16_t v : pcm.samples) peak = std::max(peak, std::abs(int(v)));
            // The limit is needed because -32768 has the magnitude 32768, just over full scale.
            b.peak = std::min(1.0f, float(peak) / 32767.0f);
            alGenBuffers(1, &b.id);
            alBufferData(b.id, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                         pcm.samples.data(), ALsizei(pcm.samples.size() * sizeof(std::int16_t)),
                         pcm.sample_rate);
        } catch (const std::exception& e) {
            log.warn(std::string("sound \"") + clip.path + "\" does not play: " + e.what());
        }
        return buffers.emplace(clip.file, b).first->second;
    }

    // Gives the voice its clip and plays it, or leaves it waiting for a file still arriving
    // (not decoded, so not remembered as undecodable).
    void start(Voice& v, const engine::AudioClip* clip, engine::Log& log) {
        v.waiting = clip && arriving && arriving(clip->file);
        const ALuint b = clip && !v.waiting ? buffer(*clip, log).id : 0;
        // OpenAL refuses to change the buffer of a source that is playing or paused, so a voice
        // must be stopped before start is called. A buffer of 0 detaches the old clip.
        alSourcei(v.source, AL_BUFFER, ALint(b));
        alSourcef(v.source, AL_GAIN, 0);  // set by the mix, before anything sounds
        if (b) alSourcePlay(v.source);
        v.paused = false;
    }

    // Frees the source only; the caller must take the voice out of the map or be done with it.
    void drop(Voice& v) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
};

AudioOut::AudioOut() : impl_(std::make_unique<Impl>()) {}

AudioOut::~AudioOut() {
    if (!impl_->context) return;
    // Sources go before buffers, because OpenAL does not delete a buffer still attached to a
    // source. The context and device must outlive both.
    for (auto& [serial, v] : impl_->voices) impl_->drop(v);
    for (auto& [file, b] : impl_->buffers)
        if (b.id) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

bool AudioOut::open(std::string& error) {
    if (impl_->context) return true;
    impl_->device = alcOpenDevice(nullptr);
    if (!impl_->device) {
        error = "no sound device could be opened; playing without sound";
        return false;
    }
    impl_->context = alcCreateContext(impl_->device, nullptr);
    if (!impl_->context || !alcMakeContextCurrent(impl_->context)) {
        // Two failures meet here: either no context was created, or it was but could not be made
        // current and has to be destroyed.
        if (impl_->context) alcDestroyContext(impl_->context);
        alcCloseDevice(impl_->device);
        // Both handles go back to null so that is_open stays false and a later open can try again.
        impl_->context = nullptr;
        impl_->device = nullptr;
        error = "the sound device would not start; playing without sound";
        return false;
    }
    return true;
}

void AudioOut::set_arriving(std::function<bool(const std::string& file)> arriving) {
    impl_->arriving = std::move(arriving);
}

bool AudioOut::is_open() const {
    return impl_->context != nullptr;
}

namespace {

// UI sounds stay where the player is; everything else in the world rolls off with distance.
bool in_ui(const engine::GameObject& o) {
    // The object itself is checked first, then each ancestor, so a plain object placed under a UI
    // element counts as UI.
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p->ui()) return true;
    return false;
}

}  // namespace

void AudioOut::update(engine::World& world) {
    if (!impl_->context) return;
    const engine::AudioState& state = world.audio();
    // Serials of the objects seen in this pass; voices not listed are dropped at the end.
    std::unordered_set<std::uint64_t> alive;
    struct Sounding {
        Impl::Voice* voice;
        float pitch;
    };
    std::vector<Sounding> sounding;
    std::vector<MixSource> mix;
    // Past the frame in spatial_until there is no camera, and then no source is mixed as
    // positional.
    const engine::GameObject* camera =
        world.time().frame <= state.spatial_until ? world.main_camera() : nullptr;
    for (auto& o : world.objects()) {
        engine::AudioSource* a = o->audio();
        // A removed object is left out of alive too, so its voice is dropped in this same update.
        if (!a || o->removed()) continue;
        auto it = impl_->voices.find(o->serial());
        if (it == impl_->voices.end()) {
            if (!a->playing()) continue;  // never played: no voice needed yet
            Impl::Voice v;
            alGenSources(1, &v.source);
            // Pinned to the listener so that OpenAL adds no distance effect of its own; the
            // mixer's gain does that work.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.source, AL_POSITION, 0, 0, 0);
            it = impl_->voices.emplace(o->serial(), v).first;
        }
        alive.insert(o->serial());
        Impl::Voice& v = it->second;
        alSourcei(v.source, AL_LOOPING, a->loop ? AL_TRUE : AL_FALSE);
        bool started = false;
        // Compares serials rather than states, so a sound played again before it has ended starts
        // from the beginning.
        if (a->playing() && a->play_serial() != v.serial) {
            v.serial = a->play_serial();
            alSourceStop(v.source);
            impl_->start(v, a->clip.get(), world.log());
            started = true;
        } else if (!a->playing()) {
            ALint st = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &st);
            if (st == AL_PLAYING || st == AL_PAUSED) alSourceStop(v.source);
            v.paused = false;
            v.waiting = false;
            // A stopped source takes no part in the mix but keeps its voice for the next play.
            continue;
        } else if (v.waiting) {
            // Tried again on each update until the file is there. started stays false, since the
            // mixer was told of this play when it was requested.
            impl_->start(v, a->clip.get(), world.log());  // arrived since?
        }
        // start clears v.paused, so a sound begun while the world is paused is put on hold in this
        // same pass.
        const bool pause = state.paused;
        if (pause != v.paused) {
            ALint st = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &st);
            if (pause && st == AL_PLAYING) alSourcePause(v.source);
            // Only a source that is really paused resumes; playing a stopped one would repeat a
            // sound that had already ended.
            if (!pause && st == AL_PAUSED) alSourcePlay(v.source);
            v.paused = pause;
        }
        MixSource m;
        m.id = o->serial();
        m.clip = a->clip ? a->clip->path : std::string();
        m.music = a->bus == engine::AudioBus::music;
        m.positional = camera && !m.music && !in_ui(*o);
        m.position = o->position();
        m.volume = a->volume;
        m.peak = impl_->peak_of(a->clip.get());
        m.started = started;
        m.ducks = a->ducks;
        m.length = a->clip ? a->clip->length : 0.0f;
        // Both lists grow together, which is what lets gains[i] belong to sounding[i].
        mix.push_back(std::move(m));
        // The pointer stays good while later objects add voices, as an unordered_map does not move
        // its elements. Erasing waits until the gains are written.
        sounding.push_back({&v, a->pitch});
    }
    // A duck request is known by its serial, so one that stays in the state over many frames is
    // acted on once.
    if (state.duck_serial != impl_->duck_serial) {
        impl_->duck_serial = state.duck_serial;
        impl_->mixer.duck(state.duck_seconds);
    }
    const MixBuses buses{state.master_volume, state.music_volume, state.effects_volume};
    // Mixing goes on during a pause, but with a time step of zero. Otherwise it uses unscaled
    // time, so slow motion in the game does not slow it.
    const std::vector<float> gains =
        impl_->mixer.mix(mix, camera ? camera->position() : engine::vec3(0), buses,
                         state.paused ? 0.0f : world.time().unscaled_delta);
    for (std::size_t i = 0; i < sounding.size(); ++i) {
        alSourcef(sounding[i].voice->source, AL_GAIN, gains[i]);
        // OpenAL needs a positive pitch, so 0 is raised to 0.25, and a value that is not finite
        // plays at normal speed.
        const float p = sounding[i].pitch;
        alSourcef(sounding[i].voice->source, AL_PITCH,
                  std::isfinite(p) ? std::clamp(p, 0.25f, 4.0f) : 1.0f);
    }
    for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
        if (!alive.count(it->first)) {
            impl_->drop(it->second);
            // erase returns the next iterator; advancing the erased one would be undefined.
            it = impl_->voices.erase(it);
        } else {
            ++it;
        }
    }
}

std::string AudioOut::state_of(std::uint64_t serial) const {
    auto it = impl_->voices.find(serial);
    if (it == impl_->voices.end()) return "none";
    ALint st = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &st);
    switch (st) {
        case AL_PLAYING:
            return "playing";
        case AL_PAUSED:
            return "paused";
        // Covers a source that has ended as well as one that has a voice but has not begun, such
        // as one waiting for its file.
        default:
            return "stopped";
    }
}

float AudioOut::gain_of(std::uint64_t serial) const {
    auto it = impl_->voices.find(serial);
    if (it == impl_->voices.end()) return 0;
    float g = 0;
    // Asks OpenAL for the gain in force, after mixing, rather than the volume set on the object; a
    // serial without a voice gives 0.
    alGetSourcef(it->second.source, AL_GAIN, &g);
    return g;
}

float AudioOut::pitch_of(std::uint64_t serial) const {
    auto it = impl_->voices.find(serial);
    if (it == impl_->voices.end()) return 0;
    float p = 0;
    // This is the pitch after update has limited it, so an object asking for 10 reads as 4.
    alGetSourcef(it->second.source, AL_PITCH, &p);
    return p;
}

}  // namespace audio
