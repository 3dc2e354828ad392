#include "platform/bot/campaign.h"

#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "engine/store/store.h"
#include "platform/session/startup.h"
#include "platform/ui/touch.h"

namespace bot {

CampaignResult play_campaign(const CampaignOptions& o) {
    CampaignResult result;
    session::StartOptions start;
    start.content = o.content;
    start.data = o.data;
    start.seed = o.seed;
    start.store = o.store;
    if (!o.scene.empty()) start.scene = o.scene;
    session::Started started;
    try {
        started = session::start_world(start);
    } catch (const session::StartError& e) {
        result.error = e.what();
        return result;
    }
    engine::World& world = *started.world;

    ui::Touch touch;
    Driver driver(o.seed, o.style);
    engine::SimulatedAds* ads = world.simulated_ads();
    std::size_t ad_calls = 0;
    for (std::int64_t n = 1; n <= o.max_frames; ++n) {
        if (ads) {
            // The network fills every rewarded video asked for (never an interstitial), and one
            // shown is watched to its end while the game waits behind it.
            const auto& calls = ads->calls();
            for (; ad_calls < calls.size(); ++ad_calls)
                if (calls[ad_calls].rfind("load_rewarded_video", 0) == 0) ads->video_ready = true;
            if (ads->showing_video()) ads->finish_video(true);
        }
        touch.begin_frame();
        driver.before_frame(world, touch);
        touch.feed(world);
        if (o.log && n % 30 == 0) *o.log << n << " " << driver.bot().status() << "\n";
        world.frame(o.dt);
        result.frames = n;
        if (driver.finished() || world.quit_requested()) break;
        if (o.last_level > 0 && driver.bot().last_won() >= o.last_level && !driver.pending()) break;
        if (o.one_attempt && (!driver.bot().results().empty() || driver.bot().went_down())) break;
    }
    world.store().save();
    driver.flush(world);
    result.rows = driver.rows();
    if (o.one_attempt && result.rows.empty() && o.scene.empty()) {
        // Down, or out of frames, before the level ended: lost.
        Row r;
        r.level = world.scene_name();
        r.seed = o.seed;
        r.revived = driver.bot().went_down() ? 1 : 0;
        result.rows.push_back(r);
    }
    result.wave = world.store().get_int("horde_wave");
    result.score = world.store().get_int("horde_score");
    result.seconds = world.time().time;
    result.finished = driver.finished();
    return result;
}

}  // namespace bot
