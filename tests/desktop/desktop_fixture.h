#pragma once
// Shared pieces of the desktop tests: a content folder written to a temporary directory, and a
// component whose operation a UI button calls.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace desktoptest {

// Counts calls of its operation "hit" and turns its object's material green; counts its
// per-frame steps and keeps what the "joyX" stick, the "shoot" button and Space read in them;
// "show_video" asks the ads network for a rewarded video.
class clickprobe : public engine::Component {
public:
    inline static int hits = 0;
    inline static int updates = 0;
    float joy = 0;
    bool fire = false, space = false;
    static void reflect(engine::ClassBuilder<clickprobe>& b);
    void update() override;
    void hit();
    void show_video();
};

// A content folder with project.json and the given scenes, removed again with the object.
class TempContent {
public:
    explicit TempContent(const nlohmann::json& scenes, const nlohmann::json& project = {});
    ~TempContent();
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
};

}  // namespace desktoptest
