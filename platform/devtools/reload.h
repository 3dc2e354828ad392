#pragma once
// Content that reloads while the game runs: the content folder's files are polled for a new
// modification time (once a second; no file-system events needed), and a change validates the
// content afresh. Valid, the scene restarts from its start in a new world; broken, the errors
// are kept for the overlay and the old world runs on.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/session/startup.h"

namespace devtools {

class ContentWatch {
public:
    explicit ContentWatch(std::filesystem::path dir);
    // The files added, removed or written since the last look (sorted).
    std::vector<std::string> changed();

private:
    std::map<std::string, std::filesystem::file_time_type> scan() const;
    std::filesystem::path dir_;
    std::map<std::string, std::filesystem::file_time_type> seen_;
};

class LiveReload {
public:
    using Clock = std::chrono::steady_clock;
    // `start`: how the running world was started (its scene is replaced by the running one's).
    LiveReload(session::StartOptions start, Clock::duration every = std::chrono::seconds(1));

    // Due once `every` has passed: looks for changes; a valid change gives the new world.
    // The running world's store is saved first: the new world reads it from disk.
    std::unique_ptr<engine::World> poll(engine::World& running,
                                        Clock::time_point now = Clock::now());
    // Now, whatever the time (tests, the overlay's button).
    std::unique_ptr<engine::World> reload(engine::World& running);

    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& last_changed() const { return changed_; }
    int reloads() const { return reloads_; }

private:
    session::StartOptions start_;
    Clock::duration every_;
    Clock::time_point next_{};
    ContentWatch watch_;
    std::vector<std::string> errors_, changed_;
    int reloads_ = 0;
};

}  // namespace devtools
