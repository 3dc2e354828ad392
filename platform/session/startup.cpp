#include "platform/session/startup.h"

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"
#include "platform/session/names.h"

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
    // Scene names come from the command line and recordings: a path would load files from
    // outside scenes/.
    if (!is_scene_name(s.scene))
        throw StartError(2, "bad scene name \"" + s.scene + "\": a scene is named, not a path");
    if (!s.content->scene_exists(s.scene))
        throw StartError(2, "unknown scene \"" + s.scene + "\": there is no " +
                                (fs::path(o.content) / "scenes" / (s.scene + ".json")).string());

    s.world = std::make_unique<engine::World>(s.content);
    engine::World& world = *s.world;
    world.input().set_screen(s.content->project().reference_screen);
    if (o.seed) world.random().seed(*o.seed);
    // The store makes the folder; one it cannot make or write is an error before any play,
    // with the system's reason. (A folder in use or an unreadable file only stops saving.)
    auto store = std::make_unique<engine::Store>(o.data);
    if (store->folder_unusable()) throw StartError(2, store->not_saving());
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
