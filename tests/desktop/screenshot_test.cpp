// The windowed game end to end under a private X server: what a frame shows, read back from the
// PNG that --screenshot writes, and a scripted click reaching a button's operation.
#ifdef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "desktop_fixture.h"
#include "platform/desktop/app.h"
#include "platform/desktop/virtual_display.h"

using desktoptest::clickprobe;
using desktoptest::TempContent;
using nlohmann::json;

namespace {

struct Rgb {
    int r, g, b;
};

struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    explicit Png(const std::filesystem::path& f) {
        int n = 0;
        // The last argument forces three channels whatever the file holds, so the count found in
        // the file (n) goes unused and at() can step 3 bytes per pixel.
        unsigned char* d = stbi_load(f.string().c_str(), &w, &h, &n, 3);
        // Copied so the stb buffer can be released straight away. A file that fails to load gives
        // null and leaves px empty; stbi_image_free accepts that null.
        if (d) px.assign(d, d + std::size_t(w) * std::size_t(h) * 3);
        stbi_image_free(d);
    }
    // x from the left, y from the top, as the picture is stored.
    Rgb at(int x, int y) const {
        // Rows are packed without padding. In a 1280 wide picture, (640, 360) is pixel 360 * 1280
        // + 640 = 461440, so its red byte is at 1384320.
        const unsigned char* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

// The tolerance applies to each channel by itself: {4, 4, 4} still matches black, {5, 0, 0} does
// not.
bool near(Rgb a, Rgb b, int tol = 4) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
// The sky gradient: pale and bluish, blue the strongest channel.
bool sky(Rgb c) {
    // Equal channels pass, so a light grey counts as sky too. The red box fails because its red
    // exceeds its green, and the black label fails the floor of 100 on red.
    return c.b >= c.g && c.g >= c.r && c.r > 100 && c.b - c.r < 120;
}

// A red box filling the middle of the view, a black label with white text at the top left, and a
// button at the bottom right that turns the box green.
json test_scene() {
    // UI offsets run from the anchor with y upward. In a 1280 x 720 window the label's centre is
    // 200 px from the left and 60 below the top, and the button's is at x = 1280 - 150 = 1130, 100
    // above the bottom. The tests' sample points and click script rely on these numbers, so change
    // them together.
    return {{"objects",
             {{{"name", "cam"}, {"position", {0, 0, -5}}, {"camera", {{"fov", 60}}}},
              {{"id", "box"},
               {"name", "box"},
               {"scale", {2, 2, 2}},
               {"renderer", {{"mesh", "box"}, {"color", {1, 0, 0, 1}}}},
               {"components", {{{"type", "desktop_clickprobe"}}}}},
              {{"name", "label"},
               {"ui",
                {{"anchor", {0, 1}},
                 {"offset", {200, -60}},
                 {"size", {360, 80}},
                 {"text", "ZEDFRONT"},
                 {"font_size", 48},
                 {"color", {1, 1, 1, 1}},
                 {"image", {0, 0, 0, 1}}}}},
              {{"name", "go"},
               {"ui",
                {{"anchor", {1, 0}},
                 {"offset", {-150, 100}},
                 {"size", {200, 80}},
                 {"image", {0.2, 0.2, 0.8, 1}},
                 {"button",
                  {{"target", "#box"},
                   {"component", "desktop_clickprobe"},
                   {"operation", "hit"}}}}}}}}};
}

class Screenshot : public desktoptest::DisplaySuite {
protected:
    // Returns the program's exit status and drops its standard output. The error text is cleared
    // first, so after several runs in one test a failure prints only the latest run's messages.
    int run(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--content", content.dir().string(), "--data",
                                         (content.dir() / "data").string(), "--mute"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out;
        err.str("");
        return desktop::run_desktop(args, out, err);
    }
    TempContent content{json{{"t", test_scene()}}};
    std::ostringstream err;
};

TEST_F(Screenshot, BoxWhereTheCameraLooksAndUiTextWhereTheLayoutPutsIt) {
    const auto png = content.file("shot.png");
    ASSERT_EQ(run({"--screenshot", png.string(), "--frames", "2"}), 0) << err.str();
    const Png p(png);
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);

    // Loose bounds fix the hue and leave the exact shade of the lit face open.
    const Rgb mid = p.at(640, 360);
    EXPECT_GT(mid.r, 120);
    EXPECT_LT(mid.g, 40);
    EXPECT_LT(mid.b, 40);
    EXPECT_TRUE(sky(p.at(1270, 10))) << "sky beside the box";
    EXPECT_TRUE(sky(p.at(400, 60))) << "sky just right of the label";

    // The label: 360 x 80 centred at (200, 60) from the top left, black with white letters
    // centred in it.
    EXPECT_TRUE(near(p.at(24, 24), {0, 0, 0})) << "label corner";
    // The label spans x 20 to 380 and y 20 to 100, so both samples sit 4 or 5 px inside opposite
    // corners and miss the letters in the middle.
    EXPECT_TRUE(near(p.at(375, 95), {0, 0, 0})) << "label corner";
    // The bounds start inverted, so the first white pixel sets all four. The scan reaches 40 px
    // right of the label and 30 below it, so that letters spilling out widen the bounds and fail
    // the checks below.
    int count = 0, x0 = 1280, x1 = 0, y0 = 720, y1 = 0;
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 420; ++x) {
            const Rgb c = p.at(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) {
                ++count;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    EXPECT_GT(count, 300) << "white text pixels";
    EXPECT_GE(x0, 20);
    EXPECT_LE(x1, 380);
    // The middle of the inked area stands for the text's centre. The 8 px of slack allow for
    // letters that do not fill their line evenly.
    EXPECT_NEAR((x0 + x1) / 2.0, 200, 8);
    EXPECT_NEAR((y0 + y1) / 2.0, 60, 8);
    EXPECT_GT(y1 - y0, 25) << "letters about 48 px tall";
}

TEST_F(Screenshot, ScriptedClickOnAButtonCallsItsOperation) {
    struct {
        const char* what;
        // Script lines that follow the press; each begins with its frame number. A lift carries no
        // position and happens where the pointer last was, so the second case moves it to (600,
        // 600) first.
        const char* lift;
        int hits;
        bool green;
    } cases[] = {
        {"lifted on the button", "2 pointer up\n", 1, true},
        {"dragged off before lifting", "2 pointer down 600 600\n3 pointer up\n", 0, false},
    };
    for (auto& c : cases) {
        // Script positions count y up from the bottom, unlike Png::at: the press at y = 100 lands
        // on picture row 620 or so.
        const auto script = content.file("click.txt");
        // The button sits 150 px left of the right edge and 100 px above the bottom.
        std::ofstream(script) << "1 pointer down 1130 100\n" << c.lift;
        const auto png = content.file("click.png");
        // Four frames leave one after the latest scripted event, on frame 3, so its effect is in
        // the picture.
        ASSERT_EQ(run({"--screenshot", png.string(), "--frames", "4", "--input", script.string()}),
                  0)
            << err.str();
        // The second case expects 0 after the first reached 1, so the count has to start afresh
        // with each run.
        EXPECT_EQ(clickprobe::hits, c.hits) << c.what;
        const Rgb mid = Png(png).at(640, 360);
        // Both comparisons are needed: a box that is neither clearly red nor clearly green fails
        // one of them, whichever colour the case expects.
        EXPECT_EQ(mid.g > 120 && mid.r < 40, c.green) << c.what;
        EXPECT_EQ(mid.r > 120 && mid.g < 40, !c.green) << c.what;
    }
}

TEST_F(Screenshot, RewardedVideoCoversTheGameWhichWaitsBehindIt) {
    struct {
        const char* what;
        const char* then;
        bool covered;
    } cases[] = {
        {"still showing", "", true},
        {"finished on frame 2", "2 ad rewarded completed\n", false},
    };
    for (auto& c : cases) {
        const auto script = content.file("ad.txt");
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before run() reads it. The video is made ready ahead of the call that shows it, on
        // the same frame.
        std::ofstream(script) << "1 ad ready video yes\n1 call box desktop_clickprobe show_video\n"
                              << c.then;
        const auto png = content.file("ad.png");
        ASSERT_EQ(run({"--screenshot", png.string(), "--frames", "30", "--input", script.string()}),
                  0)
            << err.str();
        // Low on the box, clear of the overlay's texts and bar.
        const Rgb mid = Png(png).at(640, 500);
        if (c.covered) {
            // The video opens on frame 1 before the probe's update, so not even that frame counts.
            EXPECT_EQ(clickprobe::updates, 0) << c.what;
            EXPECT_LT(mid.r + mid.g + mid.b, 60) << c.what << ": the dark overlay";
        } else {
            // Only frame 1 is lost: the video ends on frame 2, and frames 2 to 30 give 29 updates.
            EXPECT_EQ(clickprobe::updates, 29) << c.what;
            EXPECT_GT(mid.r, 120) << c.what << ": the box again";
        }
    }
}

TEST(Zedfront, NoDisplayIsOneLineNamingWhatToDo) {
    TempContent content{json{{"t", test_scene()}}};
    std::string saved[2];
    const char* vars[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
    // Tells a variable that was unset from one set to an empty string, so that each is put back as
    // it was.
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        const char* v = std::getenv(vars[i]);
        had[i] = v != nullptr;
        // Copied before unsetenv, which may invalidate the pointer getenv returned.
        if (v) saved[i] = v;
        unsetenv(vars[i]);
    }
    std::ostringstream out, err;
    const int status = desktop::run_desktop(
        {"--content", content.dir().string(), "--data", (content.dir() / "d").string()}, out, err);
    for (int i = 0; i < 2; ++i)
        if (had[i]) setenv(vars[i], saved[i].c_str(), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err.str(),
              "zedfront: no display (DISPLAY is not set); run under xvfb-run or from a desktop "
              "session\n");
}

// No display is set up here, so on a machine without one these cases pass only if arguments and
// content are checked before a window is opened.
TEST(Zedfront, BadArgumentsAndContentAreOneLineAndStatusTwo) {
    TempContent content{json{{"t", test_scene()}}};
    const std::string dir = content.dir().string();
    struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--width", "wide"}, "--width needs a whole number"},
        {{"--screenshot", "x.png"}, "--screenshot needs --frames N"},
        {{"--content", dir, "--scene", "nowhere"}, "unknown scene \"nowhere\""},
        {{"--content", dir, "--frames", "1", "--input", dir + "/none.txt"}, "none.txt"},
    };
    for (auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(desktop::run_desktop(c.args, out, err), 2) << c.says;
        const std::string said = err.str();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // The search above would also accept a long usage text that contains the words; counting
        // line ends rules that out.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

}  // namespace
#endif
