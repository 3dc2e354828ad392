#pragma once
// Shared pieces of the desktop tests: a content folder written to a temporary directory, and a
// component whose operation a UI button calls.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "platform/desktop/virtual_display.h"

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
// A suite whose tests run windows on one private X server; each test skips, saying why, when
// none can be started.
class DisplaySuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<desktop::VirtualDisplay>();
        if (!display_->start(why_)) display_.reset();
    }
    static void TearDownTestSuite() { display_.reset(); }
    void SetUp() override {
        if (!display_) GTEST_SKIP() << "no X server for the window: " << why_;
    }

private:
    static inline std::unique_ptr<desktop::VirtualDisplay> display_;
    static inline std::string why_;
};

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
