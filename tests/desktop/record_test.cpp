// A session in the window, recorded and replayed in the headless runner: both write the same
// trace to the byte, frames of varying length included, and a cut recording replays up to its
// last whole frame.
#ifdef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "desktop_fixture.h"
#include "platform/desktop/app.h"
#include "platform/desktop/virtual_display.h"
#include "platform/headless/sim.h"

using desktoptest::TempContent;
using nlohmann::json;

namespace {

// A box whose probe reads the "joyX" stick, the "shoot" button and Space; a button that calls
// the probe's "hit"; an on-screen stick centred at (200, 200), radius 100, and a hold button
// centred at (1180, 300).
json record_scene() {
    auto ui = [](const char* name, json anchor, json offset, json size, json extra) {
        json u = {{"anchor", anchor}, {"offset", offset}, {"size", size}};
        u.update(extra);
        return json{{"name", name}, {"ui", u}};
    };
    return {
        {"objects",
         {{{"name", "cam"}, {"position", {0, 0, -5}}, {"camera", {{"fov", 60}}}},
          {{"id", "box"},
           {"name", "box"},
           {"renderer", {{"mesh", "box"}, {"color", {1, 0, 0, 1}}}},
           {"components", {{{"type", "desktop_clickprobe"}}}}},
          ui("go", {1, 0}, {-150, 100}, {200, 80},
             {{"button",
               {{"target", "#box"}, {"component", "desktop_clickprobe"}, {"operation", "hit"}}}}),
          ui("stick", {0, 0}, {200, 200}, {200, 200}, {{"stick", {{"x", "joyX"}, {"y", "joyY"}}}}),
          ui("fire", {1, 0}, {-100, 300}, {120, 120}, {{"hold", "shoot"}})}}};
}

std::string read(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class RecordReplay : public desktoptest::DisplaySuite {
protected:
    std::vector<std::string> watches() const {
        std::vector<std::string> w;
        for (const char* watch :
             {"static:desktop_clickprobe.hits", "obj:box.desktop_clickprobe.joy",
              "obj:box.desktop_clickprobe.fire", "obj:box.desktop_clickprobe.space",
              "obj:box.color"})
            w.insert(w.end(), {"--watch", watch});
        return w;
    }
    // The runner replays `recording` into a fresh data folder; returns its trace.
    std::string replay(const std::filesystem::path& recording, const std::string& data) {
        std::vector<std::string> args = {
            "--content", content.dir().string(), "--data",  content.file(data).string(),
            "--input",   recording.string(),     "--trace", content.file("sim.jsonl").string()};
        for (auto& w : watches()) args.push_back(w);
        std::ostringstream out, err;
        EXPECT_EQ(headless::run_sim(args, out, err), 0) << err.str();
        return read(content.file("sim.jsonl"));
    }
    TempContent content{json{{"r", record_scene()}}};
};

TEST_F(RecordReplay, RunnerReplaysTheWindowsSessionToTheSameTrace) {
    const auto drive = content.file("drive.txt");
    std::ofstream(drive) << "1 dt 0.01\n"
                            "2 pointer down 1130 100\n2 dt 0.05\n"  // on the button
                            "3 pointer up\n3 dt 0.02\n"
                            "4 axis joyY 0.5\n"
                            "5 pointer down 200 200\n5 dt 0.3\n"  // the stick, at rest
                            "6 pointer move 250 200\n"            // dragged half way right
                            "8 pointer up\n8 dt 0.0125\n"
                            "9 pointer down 1180 300\n10 pointer up\n"  // the hold button
                            "11 key Space down\n12 key Space up\n"
                            "13 pointer down 1130 100\n13 pointer up\n"  // a tap within a frame
                            "14 call box desktop_clickprobe hit\n";
    const auto rec = content.file("rec.txt");
    const auto win = content.file("win.jsonl");
    std::vector<std::string> args = {"--content",    content.dir().string(),
                                     "--data",       content.file("wdata").string(),
                                     "--mute",       "--frames",
                                     "16",           "--input",
                                     drive.string(), "--record",
                                     rec.string(),   "--trace",
                                     win.string()};
    for (auto& w : watches()) args.push_back(w);
    std::ostringstream out, err;
    ASSERT_EQ(desktop::run_desktop(args, out, err), 0) << err.str();

    const std::string window = read(win);
    const std::string recording = read(rec);
    for (const char* line : {"0 seed 1\n", "0 scene r\n", "1 screen 1280 720\n", "2 dt 0.05\n",
                             "5 dt 0.3\n", "6 axis joyX 0.5\n", "4 axis joyY 0.5\n",
                             "9 button shoot down\n", "11 key Space down\n", "16 dt 0.016666668\n"})
        EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;
    const std::string sim = replay(rec, "sdata");
    EXPECT_EQ(sim, window);

    // The window's session itself: both clicks and the call landed, the stick and the hold
    // button reached the probe, and the frame lengths summed into the clock.
    auto t = [&](int frame) {
        std::istringstream in(window);
        std::string line;
        for (int i = 0; i < frame; ++i) std::getline(in, line);
        return json::parse(line);
    };
    EXPECT_EQ(t(16)["frame"], 16);
    EXPECT_EQ(t(16)["watch"]["static:desktop_clickprobe.hits"], 3);
    EXPECT_EQ(t(6)["watch"]["obj:box.desktop_clickprobe.joy"], 0.5);
    EXPECT_EQ(t(8)["watch"]["obj:box.desktop_clickprobe.joy"], 0);
    EXPECT_EQ(t(9)["watch"]["obj:box.desktop_clickprobe.fire"], true);
    EXPECT_EQ(t(11)["watch"]["obj:box.desktop_clickprobe.space"], true);
    EXPECT_EQ(t(2)["time"].get<float>(), 0.01f + 0.05f);

    // Cut after frame 7, as a kill would leave it: the runner plays the seven frames.
    const std::string cut = recording.substr(0, recording.find("7 dt 0.016666668\n") + 17);
    const auto short_rec = content.file("cut.txt");
    std::ofstream(short_rec, std::ios::binary) << cut;
    const std::string seven = replay(short_rec, "cdata");
    std::size_t end = 0;
    for (int i = 0; i < 7; ++i) end = window.find('\n', end) + 1;
    EXPECT_EQ(seven, window.substr(0, end));
}

}  // namespace
#endif
