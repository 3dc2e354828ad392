#include "platform/bot/campaign.h"

#include <filesystem>
#include <memory>

#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "engine/store/store.h"
#include "platform/ui/touch.h"

namespace bot {

CampaignResult play_campaign(const CampaignOptions& o) {
    CampaignResult result;
    engine::Registry::instance().reset_statics();
    std::shared_ptr<engine::Content> content;
    try {
        content = std::make_shared<engine::Content>(o.content);
    } catch (const engine::ContentError& e) {
        result.error = e.what();
        return result;
    }
    if (content->project().scenes.empty()) {
        result.error = "the build list of " + o.content + " is empty";
        return result;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.data, ec);
    engine::World world(content);
    world.input().set_screen(content->project().reference_screen);
    world.random().seed(o.seed);
    auto store = std::make_unique<engine::Store>(std::filesystem::path(o.data));
    for (auto& [key, value] : o.store) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            store->set_int(key, *i);
        else
            store->set_float(key, std::get<float>(value));
    }
    world.set_store(std::move(store));
    try {
        world.load_scene_now(content->project().scenes.front());
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }

    ui::Touch touch;
    Driver driver(o.seed);
    for (std::int64_t n = 1; n <= o.max_frames; ++n) {
        touch.begin_frame();
        driver.before_frame(world, touch);
        touch.feed(world);
        if (o.log && n % 30 == 0) *o.log << n << " " << driver.bot().status() << "\n";
        world.frame(o.dt);
        result.frames = n;
        if (driver.finished() || world.quit_requested()) break;
        if (o.last_level > 0 && driver.bot().last_won() >= o.last_level && !driver.pending()) break;
    }
    world.store().save();
    driver.flush(world);
    result.rows = driver.rows();
    result.finished = driver.finished();
    return result;
}

}  // namespace bot
