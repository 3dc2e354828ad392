#include "platform/web/app.h"

#include <GLFW/glfw3.h>  // key codes only: the key map speaks them

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/store/store.h"
#include "platform/web/host.h"

namespace web {

App* g_app = nullptr;
std::set<std::string> g_arriving;

void fit_canvas(App& a) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    a.dpr = emscripten_get_device_pixel_ratio();
    a.scale.set_quality(a.world->store().get_int(engine::options::key::quality));
    a.ratio = a.scale.quality() == render::RenderScale::High ? a.dpr : std::min(a.dpr, kUiRatio);
    // A CSS pixel is 1/160 inch on a phone's screen and 1/96 inch on a monitor.
    const bool touch =
        EM_ASM_INT({ return window.matchMedia('(pointer: coarse)').matches ? 1 : 0; });
    a.presenter.set_pixels_per_mm(float(a.ratio * (touch ? 160.0 : 96.0) / 25.4));
    const glm::ivec2 want(std::max(1, int(std::lround(w * a.ratio))),
                          std::max(1, int(std::lround(h * a.ratio))));
    if (want != a.fb) {
        emscripten_set_canvas_element_size(kCanvas, want.x, want.y);
        a.fb = want;
    }
    // The page keeps the safe area's insets (CSS pixels: left, right, bottom, top) up to date.
    auto inset = [&](int side) {
        return float(EM_ASM_DOUBLE({ return window.zedfront.insets[$0] || 0; }, side) * a.ratio);
    };
    a.insets = {inset(0), inset(1), inset(2), inset(3)};
    a.portrait = EM_ASM_INT({ return window.zedfront.portrait() ? 1 : 0; });
}

// The store's file changed: write the page's file system through to IndexedDB now, so a reload
// or a closed tab keeps it.
void flush_store(App& a) {
    // With an error code a missing file is no exception: before the first save there is simply
    // nothing to flush.
    std::error_code ec;
    const fs::path file = a.world->store().file();
    const auto t = fs::last_write_time(file, ec);
    if (ec || (a.saved_at && *a.saved_at == t)) return;
    a.saved_at = t;
    ++a.flushes;
    // False means from memory to IndexedDB. The copy is asynchronous, so the callback runs after
    // this function has returned.
    EM_ASM({
        FS.syncfs(
            false, function(err) {
                if (err) console.warn("zedfront: saving to IndexedDB failed: " + err);
            });
    });
}

// A hidden page or a phone held upright is the application pause: what was held is let go,
// the saved game written through before the tab may be thrown away, and the pause's time does
// not count.
void App::set_paused(bool now) {
    if (now == paused) return;
    paused = now;
    engine::World& w = *world;
    if (paused) {
        if (fingers.primary_id()) record_pointer(Verb::PointerCancel);
        fingers.cancel(w);
        controls->release_all(w.input());
        pending.clear();
        keys.clear();
    }
    w.application_pause(paused);
    record(event(paused ? Verb::AppPause : Verb::AppResume));
    if (paused && w.store().dirty()) w.store().save();
    flush_store(*this);
    clock.restart(seconds_now());
    last_frame_at = -1;
}

App::Poll App::poll() {
    fit_canvas(*this);
    world->input().set_screen(vec2(fb));
    if (recorder.is_open() && vec2(fb) != rec.screen) {
        ScriptEvent e = event(Verb::Screen);
        e.v = {vec2(fb), 0};
        record(e);
        rec.screen = vec2(fb);
    }
    set_paused(hidden || portrait);
    if (!paused) return Poll::Run;
    // In the background the game does not run, as on a phone.
    clock.restart(seconds_now());
    return Poll::Skip;
}

// What the game asked of the page: full screen on and off, the session saved as a file.
void App::answer_host() {
    for (const std::string& ask : world->take_host_asks()) {
        if (ask == "full_screen") EM_ASM({ window.zedfront.toggleFullScreen(); });
        if (ask == "save_report" && recorder.is_open())
            EM_ASM({ window.zedfront.saveReport(FS.readFile(UTF8ToString($0))); }, kReport);
    }
}

namespace {

// The first frame after the player touched the page: browsers let sound start only then, and
// an audio context made before it starts suspended, with a warning.
void open_audio_once_touched(App& a) {
    if (a.audio.is_open() || !EM_ASM_INT({ return window.zedfront.touched ? 1 : 0; })) return;
    static bool tried = false;
    if (tried) return;
    tried = true;
    std::string error;
    if (!a.audio.open(error)) a.world->log().warn(error);
}

}  // namespace

App::Step App::step(std::int64_t, float dt) {
    engine::World& w = *world;
    const double now = seconds_now();
    if (last_frame_at >= 0) scale.frame(float(now - last_frame_at));
    last_frame_at = now;
    open_audio_once_touched(*this);
    presenter.layout(w, fb, insets);
    const ui::Layout& layout = presenter.ui();
    const bool ad_before = overlay.showing();
    handle_fingers(*this, layout);

    controls::DeviceState devices;
    devices.key_held = [this](int k) { return keys.count(k) > 0; };
    read_pad(devices);
    const bool escape = keys.count(GLFW_KEY_ESCAPE) > 0;
    if (overlay.showing()) {
        if (escape && !escape_was_held) {
            overlay.close(w.simulated_ads());
            controls->swallow_until_released(GLFW_KEY_ESCAPE);
        }
    } else {
        const bool car = hooks.car_level && hooks.car_level();
        controls->feed(devices, fingers.screen(), car, w.input());
        if (motion) w.input().set_acceleration(*motion);
    }
    escape_was_held = escape;

    overlay.update(w.simulated_ads(), dt);
    if (overlay.showing() && !ad_before) {
        if (fingers.primary_id()) record_pointer(Verb::PointerCancel);
        fingers.cancel(w);
        controls->release_all(w.input());
    }
    record_overlay();
    if (!overlay.showing()) {
        record_controls();
        recorder.end_frame(world_frames++, dt);
        w.frame(dt);
        stepped += dt;
    }
    // The frame's strongest pulse, through the page's vibration interface (phones that have one).
    int pulse = 0;
    for (int ms : w.take_pulses()) pulse = std::max(pulse, ms);
    if (pulse > 0)
        EM_ASM(
            {
                if (navigator.vibrate) navigator.vibrate($0);
            },
            pulse);
    if (audio.is_open()) audio.update(w);
    flush_store(*this);
    answer_host();
    return Step::Go;
}

void App::draw(std::int64_t, bool) {
    presenter.layout(*world, fb, insets);
    presenter.set_render_scale(scale.scale(fb));
    presenter.draw(*world, fb, fingers, &overlay);
}

namespace {

// The browser calls this once a display frame.
void frame() {
    g_app->driver->frame();
}

// Tells the page, if its script has set up a handler, and the console as well. The caller has to
// return afterwards; this does not stop anything.
void fail(const std::string& why) {
    EM_ASM({ window.zedfront&& window.zedfront.failed(UTF8ToString($0)); }, why.c_str());
    emscripten_log(EM_LOG_ERROR, "zedfront: %s", why.c_str());
}

}  // namespace

// Kept between start() and zf_run, because the script that calls back in between passes only the
// scene's name.
WebHooks g_hooks;

void run(const WebHooks& hooks, const std::string& scene_arg) {
    auto app = std::make_unique<App>();
    App& a = *app;
    a.hooks = hooks;
    a.controls = std::make_unique<controls::Controls>(hooks.controls);
    engine::Registry::instance().reset_statics();
    try {
        a.content = std::make_shared<engine::Content>(kContent);
    } catch (const engine::ContentError& e) {
        return fail(e.what());
    }
    std::string scene = scene_arg;
    if (scene.empty() && !a.content->project().scenes.empty())
        scene = a.content->project().scenes.front();
    if (!a.content->scene_exists(scene)) return fail("unknown scene \"" + scene + "\"");

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_TRUE;  // screenshots of the page show the last frame
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl <= 0) return fail("this browser has no WebGL 2");
    emscripten_webgl_make_context_current(gl);

    a.world = std::make_unique<engine::World>(a.content);
    EM_ASM({
        window.zedfront.late.pending.forEach(function(f) {
            ccall('zf_late_file', null, [ 'string', 'number' ], [ f, 1 ]);
        });
    });
    a.audio.set_arriving([](const std::string& file) { return g_arriving.count(file) > 0; });
    a.world->set_store(std::make_unique<engine::Store>(fs::path(kData)));
    std::vector<std::string> offers = {"save_report"};
    if (EM_ASM_INT({ return window.zedfront.canFullScreen() ? 1 : 0; }))
        offers.push_back("full_screen");
    a.world->set_host_offers(offers);
    fit_canvas(a);
    a.world->input().set_screen(vec2(a.fb));
    {
        // The report starts where the page started: the scene, the seed and the stored keys.
        session::ScriptStart s;
        s.seed = 1;  // the world's own
        s.scene = scene;
        for (auto& [key, value] : a.world->store().values()) s.store.emplace_back(key, value);
        std::string why;
        if (!a.recorder.open(kReport, s, why)) a.world->log().warn(why);
    }
    try {
        a.world->load_scene_now(scene);
    } catch (const std::exception& e) {
        return fail(std::string("loading scene \"") + scene + "\": " + e.what());
    }
    std::string error, font_warning;
    if (!a.presenter.init("", kContent, error, font_warning)) return fail("WebGL: " + error);
    if (!font_warning.empty()) a.world->log().warn(font_warning + "; texts are not drawn");

    listen_for_input();

    a.clock.restart(seconds_now());
    a.driver = std::make_unique<session::FrameDriver>(a);
    g_app = app.release();
    emscripten_set_main_loop(frame, 0, EM_FALSE);
}

// Reading IndexedDB is asynchronous, so the game is started from the callback; started right away,
// it would open its store before the saved file was there.
void start(const WebHooks& hooks) {
    g_hooks = hooks;
    EM_ASM({
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        FS.syncfs(
            true, function(err) {
                // A failed read is only a warning: the game still starts, without what could not
                // be read.
                if (err)
                    console.warn("zedfront: reading the saved game from IndexedDB failed: " + err);
                var scene = new URLSearchParams(window.location.search).get('scene') || "";
                ccall('zf_run', null, ['string'], [scene]);
            });
    });
}

}  // namespace web
// Called back once the saved game is read.
extern "C" EMSCRIPTEN_KEEPALIVE void zf_run(const char* scene) {
    web::run(web::g_hooks, scene ? scene : "");
}
