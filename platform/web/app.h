#pragma once
// The game in a phone's browser: WebGL 2 with the window's renderer, every finger on its own,
// the accelerometer from DeviceMotion, sound through OpenAL (WebAudio), the store in IndexedDB,
// a hidden page as the application pause. The browser drives the frames, so run_web returns at
// once and the page keeps running.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/controls/key_map.h"

namespace engine {
class World;
}

namespace web {

struct WebHooks {
    controls::ControlNames controls;  // the game's names for what the keyboard drives
    std::function<bool()> car_level;
    // What the page shows tests of the game (window.zedfront.state()); may be empty.
    std::function<nlohmann::json(engine::World&)> test_state;
};

// Mounts the store's folder (/data) on IndexedDB, reads it back, then starts the game in the
// scene the page's address names (?scene=NAME), else the first of the build list. The content is
// at /content in the page's file system.
void start(const WebHooks& hooks);

}  // namespace web
