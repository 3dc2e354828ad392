#include "platform/audio/audio_out.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "platform/audio/audio_clip.h"

namespace audio {

struct AudioOut::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    struct Voice {
        ALuint source = 0;
        std::uint64_t serial = 0;  // the play serial last started
        bool paused = false;
        bool waiting = false;  // its clip's file has not arrived yet
    };
    std::unordered_map<std::uint64_t, Voice> voices;  // by object serial
    std::unordered_map<std::string, ALuint> buffers;  // by clip file; 0 when it cannot be decoded
    std::function<bool(const std::string&)> arriving;

    ALuint buffer(const engine::AudioClip& clip, engine::Log& log) {
        auto it = buffers.find(clip.file);
        if (it != buffers.end()) return it->second;
        ALuint b = 0;
        try {
            Pcm pcm = decode_sound(clip.file);
            alGenBuffers(1, &b);
            alBufferData(b, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                         pcm.samples.data(), ALsizei(pcm.samples.size() * sizeof(std::int16_t)),
                         pcm.sample_rate);
        } catch (const std::exception& e) {
            log.warn(std::string("sound \"") + clip.path + "\" does not play: " + e.what());
        }
        buffers.emplace(clip.file, b);
        return b;
    }

    // Gives the voice its clip and plays it, or leaves it waiting for a file still arriving
    // (not decoded, so not remembered as undecodable).
    void start(Voice& v, const engine::AudioClip* clip, engine::Log& log) {
        v.waiting = clip && arriving && arriving(clip->file);
        const ALuint b = clip && !v.waiting ? buffer(*clip, log) : 0;
        alSourcei(v.source, AL_BUFFER, ALint(b));
        if (b) alSourcePlay(v.source);
        v.paused = false;
    }

    void drop(Voice& v) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
};

AudioOut::AudioOut() : impl_(std::make_unique<Impl>()) {}

AudioOut::~AudioOut() {
    if (!impl_->context) return;
    for (auto& [serial, v] : impl_->voices) impl_->drop(v);
    for (auto& [file, b] : impl_->buffers)
        if (b) alDeleteBuffers(1, &b);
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
        if (impl_->context) alcDestroyContext(impl_->context);
        alcCloseDevice(impl_->device);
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

void AudioOut::update(engine::World& world) {
    if (!impl_->context) return;
    const engine::AudioState& state = world.audio();
    std::unordered_set<std::uint64_t> alive;
    for (auto& o : world.objects()) {
        engine::AudioSource* a = o->audio();
        if (!a || o->removed()) continue;
        auto it = impl_->voices.find(o->serial());
        if (it == impl_->voices.end()) {
            if (!a->playing()) continue;  // never played: no voice needed yet
            Impl::Voice v;
            alGenSources(1, &v.source);
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.source, AL_POSITION, 0, 0, 0);
            it = impl_->voices.emplace(o->serial(), v).first;
        }
        alive.insert(o->serial());
        Impl::Voice& v = it->second;
        alSourcef(v.source, AL_GAIN, std::max(0.0f, a->volume * state.master_volume));
        alSourcei(v.source, AL_LOOPING, a->loop ? AL_TRUE : AL_FALSE);
        if (a->playing() && a->play_serial() != v.serial) {
            v.serial = a->play_serial();
            alSourceStop(v.source);
            impl_->start(v, a->clip.get(), world.log());
        } else if (!a->playing()) {
            ALint st = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &st);
            if (st == AL_PLAYING || st == AL_PAUSED) alSourceStop(v.source);
            v.paused = false;
            v.waiting = false;
            continue;
        } else if (v.waiting) {
            impl_->start(v, a->clip.get(), world.log());  // arrived since?
        }
        const bool pause = state.paused;
        if (pause != v.paused) {
            ALint st = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &st);
            if (pause && st == AL_PLAYING) alSourcePause(v.source);
            if (!pause && st == AL_PAUSED) alSourcePlay(v.source);
            v.paused = pause;
        }
    }
    for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
        if (!alive.count(it->first)) {
            impl_->drop(it->second);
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
        default:
            return "stopped";
    }
}

float AudioOut::gain_of(std::uint64_t serial) const {
    auto it = impl_->voices.find(serial);
    if (it == impl_->voices.end()) return 0;
    float g = 0;
    alGetSourcef(it->second.source, AL_GAIN, &g);
    return g;
}

}  // namespace audio
