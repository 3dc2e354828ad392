/*
 * Plays a run of the game with the bot at a fixed frame length and gathers what came of it.
 * play_campaign starts a world from the options and hands it to a frame host, whose step answers
 * ads, lets the driver put the bot's input into the touch layer, feeds that to the world and
 * advances it. The run ends on a stop condition in step or at the frame limit; then the store is
 * saved and the rows, warnings and totals are copied into the result.
 */
#include "platform/bot/campaign.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "engine/store/store.h"
#include "platform/session/frames.h"
#include "platform/session/startup.h"
#include "platform/ui/touch.h"

namespace bot {

namespace {

// The bot's frames at the campaign's fixed length, nothing drawn.
struct CampaignFrames : session::FrameHost {
    // Keeps references to the options, world and result, so all three must outlive it. The ads
    // pointer may be null, which step checks.
    CampaignFrames(const CampaignOptions& opts, engine::World& w, CampaignResult& r)
        : o(opts),
          world(w),
          result(r),
          driver(opts.seed, opts.style, opts.shop),
          ads(w.simulated_ads()) {}
    float frame_time(std::int64_t) override { return o.dt; }
    Step step(std::int64_t n, float dt) override {
        if (ads) {
            // The network fills every rewarded video asked for (never an interstitial), and one
            // shown is watched to its end while the game waits behind it.
            const auto& calls = ads->calls();
            // The counter stays where the last frame stopped reading the call log, so each request
            // is answered once.
            for (; ad_calls < calls.size(); ++ad_calls)
                if (calls[ad_calls].rfind("load_rewarded_video", 0) == 0) ads->video_ready = true;
            if (ads->showing_video()) ads->finish_video(true);
        }
        // The order matters: the driver looks at the world as the last frame left it, and its
        // touches must be fed in before the world advances.
        touch.begin_frame();
        driver.before_frame(world, touch);
        touch.feed(world);
        if (o.log && n % 30 == 0) *o.log << n << " " << driver.bot().status() << "\n";
        world.frame(dt);
        world.take_pulses();
        result.frames = n;
        if (driver.finished() || world.quit_requested()) return Step::Last;
        // A last_level of 0 sets no limit. Once that level is won, the run still goes on while the
        // driver has something pending.
        if (o.last_level > 0 && driver.bot().last_won() >= o.last_level && !driver.pending())
            return Step::Last;
        // Going down ends a single attempt at once, without waiting for a level result.
        if (o.one_attempt && (!driver.bot().results().empty() || driver.bot().went_down()))
            return Step::Last;
        return Step::Go;
    }

    const CampaignOptions& o;
    engine::World& world;
    CampaignResult& result;
    ui::Touch touch;
    Driver driver;
    engine::SimulatedAds* ads;
    std::size_t ad_calls = 0;
};

}  // namespace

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
        // A failed start returns only the error; the other fields keep their defaults.
        result.error = e.what();
        return result;
    }
    engine::World& world = *started.world;

    CampaignFrames host(o, world, result);
    // A negative frame limit is treated as 0.
    session::FrameDriver(host, std::max<std::int64_t>(o.max_frames, 0)).run();
    engine::Store& store = world.store();
    if (!store.save())
        result.not_saved = "the store in " + o.data + " could not be saved" +
                           (store.not_saving().empty() ? "" : ": " + store.not_saving());
    // Copies only the warnings added since the start: with 2 then and 5 now, the last three. The
    // min keeps the range valid if the list has become shorter.
    result.store_warnings.assign(
        store.warnings().begin() +
            static_cast<std::ptrdiff_t>(std::min(started.store_warnings, store.warnings().size())),
        store.warnings().end());
    // Flushed before the rows are copied, so whatever that adds is included.
    host.driver.flush(world);
    result.rows = host.driver.rows();
    if (o.one_attempt && result.rows.empty() && o.scene.empty()) {
        // Down, or out of frames, before the level ended: lost.
        Row r;
        r.level = world.scene_name();
        r.seed = o.seed;
        r.revived = host.driver.bot().went_down() ? 1 : 0;
        result.rows.push_back(r);
    }
    result.wave = store.get_int("horde_wave");
    result.score = store.get_int("horde_score");
    result.seconds = world.time().time;
    result.finished = host.driver.finished();
    return result;
}

}  // namespace bot
