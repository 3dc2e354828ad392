/*
 * Runs each audio source as a clock over its clip, and reads or writes an object's text, a UI
 * element going before a 3D text.
 */
#include "engine/scene/parts.h"

#include "engine/scene/object.h"

namespace engine {

void AudioSource::play() {
    playing_ = true;
    time_ = 0;
    ++plays_;
    ++serial_;
}

void AudioSource::stop() {
    playing_ = false;
    time_ = 0;
}

void AudioSource::advance(float seconds) {
    if (!playing_) return;
    time_ += seconds * pitch;
    const float len = clip ? clip->length : 0.0f;
    if (len <= 0) {
        if (!clip) playing_ = false;  // nothing to play; unknown lengths play until stopped
        return;
    }
    if (time_ >= len) {
        if (loop)
            time_ = std::fmod(time_, len);
        else {
            playing_ = false;
            time_ = 0;
        }
    }
}

bool set_text(GameObject& obj, const std::string& text) {
    if (auto* ui = obj.ui()) {
        ui->text = text;
        // Marks the label as having text, even for an empty string.
        ui->has_text = true;
        return true;
    }
    if (auto* t = obj.text3d()) {
        t->text = text;
        return true;
    }
    return false;
}

const std::string* get_text(const GameObject& obj) {
    if (auto* ui = obj.ui()) return &ui->text;
    if (auto* t = obj.text3d()) return &t->text;
    return nullptr;
}

}  // namespace engine
