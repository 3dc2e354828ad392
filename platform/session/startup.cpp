#include "platform/session/startup.h"

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"

namespace session {

namespace fs = std::filesystem;

Started start_world(const StartOptions& o) {
    Started s;
    engine::Registry::instance().reset_statics();
    try {
        s.content = std::make_shared<engine::Content>(o.content);
    } catch (const engine::ContentError& e) {
        throw StartError(2, e.what());
    }
    s.scene = o.scene;
    if (s.scene.empty()) {
        if (s.content->project().scenes.empty())
            throw StartError(2, "no scene to start in: the build list of " + o.content +
                                    "/project.json is empty");
        s.scene = s.content->project().scenes.front();
    }
    if (!s.content->scene_exists(s.scene))
        throw StartError(2, "unknown scene \"" + s.scene + "\": there is no " +
                                (fs::path(o.content) / "scenes" / (s.scene + ".json")).string());

    s.world = std::make_unique<engine::World>(s.content);
    engine::World& world = *s.world;
    world.input().set_screen(s.content->project().reference_screen);
    if (o.seed) world.random().seed(*o.seed);
    std::error_code ec;
    fs::create_directories(o.data, ec);
    if (!fs::is_directory(o.data, ec))
        throw StartError(2, "--data " + o.data.string() + " is not a folder the store can live in");
    auto store = std::make_unique<engine::Store>(o.data);
    // Load warnings reach the log through set_store; later ones are the caller's to print.
    s.store_warnings = store->warnings().size();
    for (auto& [key, value] : o.store) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            store->set_int(key, *i);
        else
            store->set_float(key, std::get<float>(value));
    }
    world.set_store(std::move(store));

    try {
        world.load_scene_now(s.scene);
    } catch (const engine::ContentError& e) {
        throw StartError(2, e.what());
    } catch (const std::exception& e) {
        throw StartError(1, "loading scene \"" + s.scene + "\": " + e.what());
    }
    return s;
}

}  // namespace session
