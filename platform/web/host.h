#pragma once
// The browser host's state, shared by its files: app.cpp runs the frames, input.cpp turns the
// page's events into fingers, keys, tilt and pads (and the session's recording), test_state.cpp
// answers the page's tests.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/content/content.h"
#include "engine/scene/world.h"
#include "platform/audio/audio_out.h"
#include "platform/controls/controls.h"
#include "platform/render/ads_overlay.h"
#include "platform/render/presenter.h"
#include "platform/render/render_scale.h"
#include "platform/session/frames.h"
#include "platform/session/recorder.h"
#include "platform/ui/fingers.h"
#include "platform/ui/layout.h"
#include "platform/web/app.h"

namespace web {

namespace fs = std::filesystem;
using engine::vec2;
using engine::vec3;

inline constexpr const char* kCanvas = "#canvas";
inline constexpr const char* kContent = "/content";
inline constexpr const char* kData = "/data";
inline constexpr int kMouse = -1;  // the mouse is one more finger
inline constexpr const char* kReport = "/tmp/zedfront-report.txt";
// Canvas pixels per CSS pixel at most, below the high quality: at three device pixels per CSS
// pixel the UI alone, drawn and composited at full resolution, costs a software rasteriser a
// frame's budget, and two look as sharp on a phone held at arm's length.
inline constexpr double kUiRatio = 2;

using session::ScriptEvent;
using Verb = ScriptEvent::Verb;

inline ScriptEvent event(Verb verb) {
    ScriptEvent e;
    e.verb = verb;
    return e;
}

struct FingerEvent {
    enum Kind { Down, Move, Up } kind;
    int id;
    vec2 pos;
};

inline double seconds_now() {
    return emscripten_get_now() / 1000.0;
}

struct App : session::FrameHost {
    WebHooks hooks;
    std::shared_ptr<engine::Content> content;
    std::unique_ptr<engine::World> world;
    render::Presenter presenter;
    audio::AudioOut audio;
    std::unique_ptr<controls::Controls> controls;
    render::AdsOverlay overlay;
    ui::Fingers fingers;

    glm::ivec2 fb{0, 0};
    double dpr = 1;    // the device's pixels per CSS pixel
    double ratio = 1;  // the canvas's, capped by the quality
    ui::Insets insets;
    render::RenderScale scale;
    std::deque<FingerEvent> pending;
    std::set<int> keys;  // GLFW key codes held
    std::optional<vec3> motion;
    bool hidden = false;    // another tab in front, the phone locked
    bool portrait = false;  // a phone held upright: the page asks to turn it
    bool paused = false;    // either: the application pause
    bool escape_was_held = false;
    double last_frame_at = -1;  // the wall clock, for the adaptive scale
    double stepped = 0;         // seconds handed to the world
    // The session as an input script, from the page's start, for a bug report.
    session::Recorder recorder;
    std::int64_t world_frames = 1;
    session::RecordedControls rec;
    session::FrameClock clock;
    std::unique_ptr<session::FrameDriver> driver;
    std::optional<fs::file_time_type> saved_at;
    long flushes = 0;
    std::string state;

    Poll poll() override;
    float frame_time(std::int64_t) override { return clock.tick(seconds_now()); }
    Step step(std::int64_t n, float dt) override;
    void draw(std::int64_t n, bool last) override;
    void set_paused(bool now);
    void record(ScriptEvent e) { recorder.add(std::move(e)); }
    void record_pointer(Verb verb, vec2 pos = vec2(0));
    void record_controls();
    void record_overlay();
    void answer_host();
};

extern App* g_app;
// The packed content's files the page is still fetching (the music); zf_late_file keeps it.
extern std::set<std::string> g_arriving;

// Canvas pixels, origin bottom left, from CSS pixels relative to the canvas.
vec2 to_pixels(const App& a, double css_x, double css_y);
// The canvas's size, pixel ratio, insets and shape, as the page has them now.
void fit_canvas(App& a);
// The store's file changed: written through to IndexedDB.
void flush_store(App& a);
void handle_fingers(App& a, const ui::Layout& layout);
void read_pad(controls::DeviceState& d);
// The page's touch, mouse, key, motion and visibility events, from now on.
void listen_for_input();

}  // namespace web
