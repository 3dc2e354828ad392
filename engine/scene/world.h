#pragma once
// The world: every object of the running game, the frame loop, scenes, time, input, store,
// physics, audio state, ads and log.
//
// Frame order: time -> input -> start of every component not yet started (then pointer press and
// lift) -> fixed physics steps (simulate, then contact handlers) -> per-frame steps -> animator
// advance and events -> end-of-frame removals -> requested scene change -> store save.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/input.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/resources.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "engine/services/ads.h"
#include "engine/store/options.h"
#include "engine/store/store.h"

namespace engine {

class Content;
class PhysicsWorld;  // physics_world.h, for callers of physics()
class FrameProfiler;
struct ObjectDesc;  // content/desc.h, for callers that build from descriptions
struct SceneDesc;
struct ProjectSettings;

struct AudioState {
    float master_volume = 1;
    // The two buses under the master volume (the player's settings); the back end mixes with them.
    float music_volume = 1, effects_volume = 1;
    bool paused = false;
    // Asks the mix to lower the music for `seconds` (a second-chance offer); the back end acts
    // on every new request.
    void duck(float seconds) {
        duck_seconds = seconds;
        ++duck_serial;
    }
    float duck_seconds = 0;
    std::uint64_t duck_serial = 0;
    // Sounds roll off with their distance to the camera through the frame of this number (a
    // level renews it every frame); menus, whose camera stands off its buttons, stay flat.
    std::int64_t spatial_until = -1;
};

class World {
public:
    explicit World(std::shared_ptr<Content> content = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- services
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    float dt() const { return time_.delta; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Store& store() { return *store_; }
    const Store& store() const { return *store_; }
    // The player's settings as applied, read from the store again only after it changed.
    const options::Applied& options() const { return options_.get(*store_); }
    // Takes a store; its load warnings go to the log.
    void set_store(std::unique_ptr<Store> s);
    AdsPlugin& ads() { return *ads_; }
    SimulatedAds* simulated_ads() { return dynamic_cast<SimulatedAds*>(ads_.get()); }
    void set_ads(std::unique_ptr<AdsPlugin> a) { ads_ = std::move(a); }
    PhysicsWorld& physics() { return *physics_; }
    const PhysicsWorld& physics() const { return *physics_; }
    AudioState& audio() { return audio_; }
    Content* content() const { return content_.get(); }
    const ProjectSettings& project() const;

    // ---- objects
    GameObject& create(std::string name, GameObject* parent = nullptr);
    // A copy of a validated object tree; `pos`/`rot` are world values when given.
    GameObject& instantiate(const ObjectDesc& desc, GameObject* parent = nullptr,
                            const vec3* pos = nullptr, const quat* rot = nullptr);
    GameObject& spawn(const Prefab& prefab, vec3 pos, quat rot);
    // By resource path; a missing or bad resource logs one warning and spawns nothing.
    GameObject* spawn(std::string_view path, vec3 pos, quat rot);
    Prefab load_prefab(std::string_view path);  // null (with one warning) when missing
    ClipRef load_clip(std::string_view path);   // null (with one warning) when missing
    // Removal at the end of this frame, or after `delay` seconds of game clock.
    void destroy(GameObject& obj, float delay = 0);
    // The earliest-created active object with exactly this name, or null.
    GameObject* find(std::string_view name) const;
    std::size_t count(std::string_view name) const;  // active objects with this name
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    GameObject* main_camera() const;

    // ---- scenes
    void load_scene(std::string name);  // carried out after this frame
    void load_scene(int build_index);
    // Now, replacing the current scene (keep-alive objects stay). Throws ContentError.
    void load_scene_now(const std::string& name);
    void load_scene_now(const SceneDesc& scene);
    const std::string& scene_name() const { return scene_name_; }
    int build_index() const;
    bool scene_change_pending() const { return pending_scene_.has_value(); }

    // ---- application
    void quit() {
        quit_ = true;
        store_->save();  // nothing of the progress is lost to the exit
    }
    bool quit_requested() const { return quit_; }
    void open_url(std::string url) { opened_url_ = std::move(url); }
    const std::optional<std::string>& opened_url() const { return opened_url_; }
    // A short vibration of the phone or the pad; the host takes the pulses after the frame.
    void vibrate(int ms) { pulses_.push_back(ms); }
    std::vector<int> take_pulses() { return std::exchange(pulses_, {}); }
    bool screen_never_sleeps = false;  // the platform keeps the display awake while set
    // What only the host can do (full screen, saving a report): the host names what it offers
    // before a scene loads, the game asks, and the host takes the asks once a frame.
    void set_host_offers(std::vector<std::string> names) { host_offers_ = std::move(names); }
    bool host_offers(std::string_view name) const {
        for (const auto& n : host_offers_)
            if (n == name) return true;
        return false;
    }
    void ask_host(std::string name) { host_asks_.push_back(std::move(name)); }
    std::vector<std::string> take_host_asks() { return std::exchange(host_asks_, {}); }
    void application_pause(bool paused);
    // A finger pressed on / lifted from an object (the platform picks it by ray; the runner names
    // it).
    void press(GameObject* obj);
    void release();
    // Calls an operation on the named component type of obj, as a bound button does. False when
    // there is no such component or operation.
    bool call(GameObject& obj, std::string_view component, std::string_view operation);

    // ---- the frame
    void frame(float real_seconds);
    void set_fixed_step(float s) { time_.fixed_step = s; }

    // Object bookkeeping called by GameObject.
    void on_renamed(GameObject& obj, const std::string& old_name);
    void on_activity_changed(GameObject& obj, bool active);
    void on_component_added(GameObject& obj);
    void on_animator_added(GameObject& obj);
    void on_audio_added(GameObject& obj);
    bool constructing() const { return constructing_ > 0; }

private:
    struct NameBucket;
    void index_add(GameObject& obj);
    void index_remove(GameObject& obj, const std::string& name);
    void remove_now(GameObject& obj);
    void take_out(GameObject& obj);  // marks a tree removed; its top stays linked
    void flush_removals();
    void change_scene();
    void start_phase();
    void count_for(FrameProfiler& p) const;  // the profiler's tallies of this frame
    // Objects of one kind (with components, not yet started, animated, audible) in creation
    // order, so the frame's passes skip the many objects that are bare transforms.
    struct Roster {
        std::vector<GameObject*> list;
        std::uint64_t moved = 0;  // bumped when entries shift: an insertion before the end, a purge
        void add(GameObject& obj);
        void purge_removed();
    };
    static void ahead(const std::vector<GameObject*>& list, std::size_t i);
    // Each object of `r` made before serial `below`; handlers may add to `r` meanwhile.
    template <class F>
    void each_listed(Roster& r, std::uint64_t below, F&& fn);
    // Enabled components of active objects made before serial `below`, in creation order.
    template <class F>
    void each_component(std::uint64_t below, F&& fn);
    void dispatch_pointer();
    void build(GameObject& obj, const ObjectDesc& desc, class LoadContext& ctx);
    GameObject& place_instance(const ObjectDesc& desc, GameObject* parent);
    // Objects of one file, so "#id" references reach across its roots.
    std::vector<GameObject*> instantiate_roots(std::span<const ObjectDesc* const> descs,
                                               GameObject* parent = nullptr,
                                               const vec3* pos = nullptr,
                                               const quat* rot = nullptr);

    std::shared_ptr<Content> content_;
    Time time_;
    Input input_;
    Log log_;
    Random random_;
    std::unique_ptr<Store> store_;
    options::AppliedCache options_;
    std::unique_ptr<AdsPlugin> ads_;
    std::unique_ptr<PhysicsWorld> physics_;
    AudioState audio_;

    std::vector<std::shared_ptr<GameObject>> objects_;  // creation order
    std::vector<GameObject*> joining_;                  // created since the last start phase
    Roster with_components_, unstarted_, animated_, audible_;
    std::uint64_t next_serial_ = 1;
    int constructing_ = 0;

    struct StrHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::unique_ptr<NameBucket>, StrHash, std::equal_to<>> names_;

    std::vector<GameObject*> removals_;
    std::vector<NameBucket*> leaving_names_;  // buckets with removals this frame
    struct Delayed {
        float due;
        std::weak_ptr<GameObject> obj;
    };
    std::vector<Delayed> delayed_;
    std::optional<std::string> pending_scene_;
    std::string scene_name_;
    bool quit_ = false;
    std::optional<std::string> opened_url_;
    std::vector<std::string> host_offers_, host_asks_;
    std::vector<int> pulses_;
    std::weak_ptr<GameObject> pressed_;
    bool press_requested_ = false;
    bool release_request_ = false;
    std::weak_ptr<GameObject> press_request_;
    std::vector<std::string> warned_;
};

}  // namespace engine
