/*
 * Finds content edits by comparing two snapshots of path and modification time, and builds a new
 * world only once the edited content validates. LiveReload::poll limits how often the folder is
 * walked and passes a difference on to reload, which can also be called directly. A null result
 * means that the running world stays in use.
 */
#include "platform/devtools/reload.h"

#include <system_error>

#include "engine/content/content.h"
#include "engine/scene/world.h"

namespace devtools {

namespace fs = std::filesystem;

// dir_ is declared before seen_, so it is already set when scan reads it here.
ContentWatch::ContentWatch(fs::path dir) : dir_(std::move(dir)), seen_(scan()) {}

std::map<std::string, fs::file_time_type> ContentWatch::scan() const {
    std::map<std::string, fs::file_time_type> out;
    std::error_code ec;
    // The error_code forms make a missing folder an empty map instead of an exception.
    for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto ext = it->path().extension();
        // Scenes, templates, animators (JSON) and textures; sounds are read on their own.
        if (ext != ".json" && ext != ".png") continue;
        out[fs::relative(it->path(), dir_, ec).generic_string()] = it->last_write_time(ec);
    }
    return out;
}

std::vector<std::string> ContentWatch::changed() {
    auto now = scan();
    std::vector<std::string> out;
    for (auto& [path, time] : now) {
        auto it = seen_.find(path);
        if (it == seen_.end() || it->second != time) out.push_back(path);
    }
    for (auto& [path, time] : seen_)
        if (!now.count(path)) out.push_back(path);
    // Each change is reported once, so broken content is not validated again by poll until another
    // file changes.
    seen_ = std::move(now);
    std::sort(out.begin(), out.end());
    return out;
}

LiveReload::LiveReload(session::StartOptions start, Clock::duration every)
    : start_(std::move(start)), every_(every), watch_(start_.content) {}

std::unique_ptr<engine::World> LiveReload::poll(engine::World& running, Clock::time_point now) {
    if (now < next_) return nullptr;
    // Counted from now, not from the missed due time, so a late poll is not followed by a burst of
    // them.
    next_ = now + every_;
    std::vector<std::string> changed = watch_.changed();
    if (changed.empty()) return nullptr;
    changed_ = std::move(changed);
    return reload(running);
}

std::unique_ptr<engine::World> LiveReload::reload(engine::World& running) {
    errors_.clear();
    try {
        engine::Content check(start_.content);
        errors_ = check.validate_all();
    } catch (const std::exception& e) {
        errors_.push_back(e.what());
    }
    if (!errors_.empty()) return nullptr;
    session::StartOptions o = start_;
    // The game may have moved on from the scene it was started with.
    o.scene = running.scene_name();
    running.store().save();
    o.store.clear();  // the store on disk holds the game as it is
    try {
        session::Started s = session::start_world(o);
        ++reloads_;
        return std::move(s.world);
    } catch (const std::exception& e) {
        errors_.push_back(e.what());
        return nullptr;
    }
}

}  // namespace devtools
