#pragma once
// A test with in-memory content and a world made on first use, stepped at a fixed frame time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace testsupport {

struct WorldTest : ::testing::Test {
    static constexpr float kPhysicsStep = 0.02f;
    std::shared_ptr<engine::Content> content = std::make_shared<engine::Content>();
    std::unique_ptr<engine::World> world_;
    float frame_dt = kPhysicsStep;  // run()'s frame time unless one is given

    void SetUp() override { engine::Registry::instance().reset_statics(); }
    engine::World& w() {
        if (!world_) {
            world_ = std::make_unique<engine::World>(content);
            world_->set_fixed_step(kPhysicsStep);
        }
        return *world_;
    }
    engine::Input& input() { return w().input(); }
    void run(int frames) { run(frames, frame_dt); }
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) w().frame(dt);
    }
};

}  // namespace testsupport
