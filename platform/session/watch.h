#pragma once
// Watched values of the runner's trace. A WATCH is one of
//   static:CLASS.FIELD     a shared static of a registered class
//   obj:NAME.FIELD         position, rotation (world Euler degrees), scale (local), name, active,
//                          layer, tag, text, color, emission, texture_offset, anim.PARAM,
//                          collider.enabled, collider.trigger, body.velocity, body.kinematic,
//                          audio.clip, audio.playing, audio.plays, or COMPONENT.FIELD
//   store:KEY              the stored int or float, 0 when never written
//   count:NAME             active objects with that name
//   engine.time_scale, engine.master_volume, engine.audio_paused, engine.quit, engine.opened_url
//   ads.calls              the ads plugin operations called so far
//
// obj: picks the object when the watch is made (the earliest-created active object of that name,
// else the earliest-created inactive one, so hidden panels can be watched) and follows it through
// renames; it reads null once the object is removed, or when the part or component it reads is
// gone. The object, the part and the component must exist when the watch is made.
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace session {

// "unknown watch "WATCH": why"
struct WatchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Watch {
public:
    // Resolves `text` against the world as it is now. Throws WatchError.
    static Watch make(const std::string& text, engine::World& world);
    nlohmann::json read(engine::World& world) const { return read_(world); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::function<nlohmann::json(engine::World&)> read_;
};

}  // namespace session
