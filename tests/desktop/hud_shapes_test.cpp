// Level 1's HUD in play on screens of three shapes (4:3 tablet, 16:9 and 20:9 phones): every UI
// element lies whole inside the window, and the window draws it (a screenshot of each).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "platform/desktop/app.h"
#include "platform/desktop/virtual_display.h"
#include "platform/ui/layout.h"

namespace fs = std::filesystem;
using engine::vec2;

namespace {

struct Shape {
    const char* name;
    int width, height;
};
const Shape kShapes[] = {{"4:3", 1024, 768}, {"16:9", 1280, 720}, {"20:9", 1600, 720}};

// The object holding the level's game state.
engine::GameObject* game_state(engine::World& w) {
    // Removed objects can still be in the list, so they are passed over. The result is null when
    // no live object has a gameOn.
    for (auto& o : w.objects())
        if (!o->removed() && o->get<game::gameOn>()) return o.get();
    return nullptr;
}

// Level 1 after START, on a screen of this size.
std::unique_ptr<engine::World> level1_in_play(vec2 screen) {
    // The game keeps state in statics, such as what play_runs() reads, so a world built for an
    // earlier shape would leak into this one without the reset.
    engine::Registry::instance().reset_statics();
    auto w = std::make_unique<engine::World>(
        std::make_shared<engine::Content>(ZF_SOURCE_DIR "/content"));
    // Set before the scene loads, so that even its first frame runs with this screen size.
    w->input().set_screen(screen);
    w->load_scene_now("1");
    for (int i = 0; i < 5; ++i) w->frame(1.0f / 60);
    engine::GameObject* state = game_state(*w);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return the world. With no state object, `&&` skips the call and the check fails.
    EXPECT_TRUE(state && w->call(*state, "gameOn", "game_start"));
    for (int i = 0; i < 10; ++i) w->frame(1.0f / 60);
    EXPECT_TRUE(game::gameOn::play_runs());
    return w;
}

TEST(HudShapes, EveryElementOfLevel1sHudIsWholeInsideTheWindow) {
    for (const Shape& s : kShapes) {
        const vec2 screen(s.width, s.height);
        auto w = level1_in_play(screen);
        ui::Layout layout;
        layout.build(*w, screen, w->project().reference_screen);
        int checked = 0;
        for (const ui::Box& b : layout.boxes()) {
            // Full-bleed overlays (the hurt edges) are made larger than any screen on purpose.
            if (b.size.x > screen.x || b.size.y > screen.y) continue;
            // Boxes are stored by centre and size: centre 100 and size 40 span 80 to 120. The half
            // pixel allowed at each edge absorbs rounding.
            const vec2 lo = b.center - b.size * 0.5f, hi = b.center + b.size * 0.5f;
            EXPECT_TRUE(lo.x >= -0.5f && lo.y >= -0.5f && hi.x <= screen.x + 0.5f &&
                        hi.y <= screen.y + 0.5f)
                << s.name << ": \"" << b.object->name() << "\" spans " << lo.x << "," << lo.y
                << " to " << hi.x << "," << hi.y;
            ++checked;
        }
        // Oversized boxes are skipped above, so without this count an empty or wholly skipped
        // layout would pass unnoticed.
        EXPECT_GT(checked, 10) << s.name << ": the HUD is laid out";
    }
}

TEST(HudShapes, TheWindowDrawsLevel1AtEachShape) {
    desktop::VirtualDisplay display;
    std::string why;
    if (!display.start(why)) GTEST_SKIP() << "no X server for screenshots: " << why;
    const fs::path dir = fs::temp_directory_path() / ("zf-hud-shapes-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        // This world serves only to look up the name of the object to call, which the script line
        // needs. It is destroyed at the end of the block, before any window runs.
        auto w = level1_in_play({1280, 720});
        std::ofstream(dir / "start.txt")
            << "5 call " << game_state(*w)->name() << " gameOn game_start\n";
    }
    for (const Shape& s : kShapes) {
        const fs::path png =
            dir / (std::to_string(s.width) + "x" + std::to_string(s.height) + ".png");
        std::ostringstream out, err;
        // The script starts play at frame 5, so the 20 frames leave time for the HUD to be in play
        // when the run ends.
        const int status = desktop::run_desktop(
            {"--content", ZF_SOURCE_DIR "/content", "--data", (dir / "data").string(), "--mute",
             "--scene", "1", "--width", std::to_string(s.width), "--height",
             std::to_string(s.height), "--frames", "20", "--input", (dir / "start.txt").string(),
             "--screenshot", png.string()},
            out, err);
        ASSERT_EQ(status, 0) << s.name << ": " << err.str();
        int w = 0, h = 0, n = 0;
        // stbi_info reads the size from the image's header without decoding the pixels.
        ASSERT_TRUE(stbi_info(png.string().c_str(), &w, &h, &n)) << png;
        EXPECT_EQ(w, s.width) << s.name;
        EXPECT_EQ(h, s.height) << s.name;
    }
    // Setting ZF_KEEP_SHOTS to any value keeps the images for viewing. A failed ASSERT above
    // returns before this line, so the folder stays then too.
    if (!std::getenv("ZF_KEEP_SHOTS")) fs::remove_all(dir);
}

}  // namespace
