// What the page's tests ask of the game, and what the page tells it of its files.
#include <nlohmann/json.hpp>

#include "engine/scene/parts.h"
#include "engine/store/store.h"
#include "platform/web/host.h"

// For the page's tests: what the game exposes, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zf_state() {
    using nlohmann::json;
    web::App& a = *web::g_app;
    if (!a.world) return "{}";
    engine::World& w = *a.world;
    const glm::ivec2 view = a.presenter.view_size();
    json j = {{"frames", a.driver->frames()},
              {"dpr", a.ratio},
              {"device_dpr", a.dpr},
              {"scene", w.scene_name()},
              {"screen", {a.fb.x, a.fb.y}},
              {"view", {view.x, view.y}},
              {"quality", a.scale.quality()},
              {"insets", {a.insets.left, a.insets.right, a.insets.bottom, a.insets.top}},
              {"paused", a.paused},
              {"sound", a.audio.is_open()},
              {"arriving", web::g_arriving.size()},
              {"stepped", a.stepped},
              {"time", w.time().time},
              {"fingers", a.fingers.count()},
              {"flushes", a.flushes}};
    json boxes = json::array();
    for (const ui::Box& b : a.presenter.ui().boxes()) {
        const engine::UiElement* e = b.object->ui();
        if (!e) continue;
        std::string kind = !e->stick_x.empty() || !e->stick_y.empty() ? "stick"
                           : !e->hold.empty()                         ? "hold"
                           : e->has_button                            ? "button"
                                                                      : "";
        if (kind.empty()) continue;
        json box = {{"name", b.object->name()},
                    {"kind", kind},
                    {"text", e->text},
                    {"center", {b.center.x, b.center.y}},
                    {"size", {b.size.x, b.size.y}}};
        if (kind == "stick") {
            const engine::vec2 k = ui::stick_look(b, a.fingers).knob;  // where its knob is drawn
            box["knob"] = {k.x, k.y};
        }
        boxes.push_back(std::move(box));
    }
    j["ui"] = boxes;
    if (a.hooks.test_state) j["game"] = a.hooks.test_state(w);
    a.state = j.dump();
    return a.state.c_str();
}

// The page on a late file: still on its way (1), or there now or given up on (0).
extern "C" EMSCRIPTEN_KEEPALIVE void zf_late_file(const char* file, int arriving) {
    if (!file) return;
    if (arriving)
        web::g_arriving.insert(file);
    else
        web::g_arriving.erase(file);
}

// For the page's tests: a stored int, written and saved as the game would.
extern "C" EMSCRIPTEN_KEEPALIVE int zf_store_int(const char* key, int value, int write) {
    web::App& a = *web::g_app;
    if (!a.world) return 0;
    engine::Store& s = a.world->store();
    if (write) {
        s.set_int(key, value);
        s.save();
    }
    return s.get_int(key);
}
